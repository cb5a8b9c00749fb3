#pragma once

#include "app/comps/renderer/QuarnItemRenderer.h"
#include "app/utils/QuarnContentCache.h"

#include <QCache>
#include <QImage>

#include <functional>
#include <optional>

namespace app {

// The icon row of every list that shows pictures: a picture at the left, the message above a label
// that wraps over several lines, and a decorator picture at the right placed by
// "decoratorPlacement". Its picture comes from the user's response cache when that holds the
// address's LoadImage entry, else from the shared list picture loader, which stores it there.
class QuarnIconItemRenderer : public QuarnItemRenderer {
    Q_OBJECT
    // For factories.
    Q_PROPERTY(QString labelField MEMBER labelField)
    Q_PROPERTY(QString messageField MEMBER messageField)
    Q_PROPERTY(QString iconField MEMBER iconField)
    Q_PROPERTY(qreal iconWidth MEMBER iconWidth)
    Q_PROPERTY(qreal iconHeight MEMBER iconHeight)
public:
    static constexpr int ICON_DELAY_MS = 30;
    static constexpr int MIN_HEIGHT_DP = 46;

    explicit QuarnIconItemRenderer(QObject* parent = nullptr);
    ~QuarnIconItemRenderer() override;

    // The framework row's fields and functions.
    QString labelField = QStringLiteral("label");
    std::function<QString(const QVariant&)> labelFunction;
    QString messageField;
    std::function<QString(const QVariant&)> messageFunction;
    QString iconField;
    // Gives the picture address of an item instead of the icon field; an empty text for none.
    std::function<QString(const QVariant&)> newIconFunction;
    std::function<QImage(const QVariant&)> decoratorFunction;
    QImage decorator;
    QImage iconPlaceholder;
    qreal iconWidth = 0; // 0: the picture's own size
    qreal iconHeight = 0;
    bool letterbox = true; // fit inside the box keeping proportions

    QString labelOf(const QVariant& item) const;
    QString messageOf(const QVariant& item) const;
    QString addressOf(const QVariant& item) const; // empty: no picture

    // The picture of an item as the row shows it now: the loaded picture, else the placeholder
    // (while it loads, the load starting after the icon delay, and where the item has none), or
    // nothing in a row that names no picture source.
    QImage pictureFor(const QVariant& item) const;
    // A row of the item came into sight: a picture whose load failed is tried again (once per
    // showing).
    void rowShown(const QVariant& item) override;
    // The box pictures are decoded to fit (device pixels).
    QSize pictureBox() const;
    // Bytes of pixels the row keeps of the pictures it showed lately.
    qint64 keptPictureBytes() const;
    static constexpr qint64 KEPT_PICTURE_BYTES = 8 * 1024 * 1024;
    // A stored picture record up to this size is read at once; a bigger one on a decoder thread.
    static constexpr qint64 STORED_READ_AT_ONCE_BYTES = 256 * 1024;
    virtual QImage decoratorFor(const QVariant& item) const;

    // Where the parts go in a row of the given size.
    struct Geometry {
        QRectF picture;
        std::optional<QRectF> label;
        std::optional<QRectF> message;
        std::optional<QRectF> decorator;
        qreal textX = 0;
        qreal textWidth = 0;
    };
    virtual Geometry geometry(const QVariant& item, QSize size) const;

    QSize measure(const QVariant& item, int width) const override;
    void paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const override;
    QString rowKey(const QVariant& item, const RowState& state, QSize size) const override;

    // The loader every icon row shares (caching on, 100 entries).
    static QuarnContentCache& sharedLoader();

protected:
    // The message's style property; learn rows switch it with their state.
    virtual QString messageStyleProperty(const QVariant& item) const;
    void paintBackground(QPainter& painter, const QRect& row, const RowState& state) const;
    void paintContent(QPainter& painter, const QRect& row, const QVariant& item, const Geometry& g) const;
    qreal labelHeight(const QString& text, qreal width) const;
    qreal messageHeight() const;
    QSizeF decoratorSize(const QVariant& item) const;

private:
    struct PictureSlot {
        QImage image;
        bool none = false;
        bool failed = false; // its load failed: tried again when the row is next shown
        PictureLoadPtr load;
    };
    const PictureSlot& pictureState(const QString& address) const;
    void keep(const QString& address, PictureSlot slot) const;
    void startLoad(const QString& address) const;
    void follow(const QString& address, const PictureLoadPtr& load, bool stored) const;

    // Cost in KiB of pixels.
    mutable QCache<QString, PictureSlot> m_pictures{int(KEPT_PICTURE_BYTES / 1024)};
};

// A text-only row drawn by the one drawing routine.
class QuarnLabelItemRenderer : public QuarnItemRenderer {
    Q_OBJECT
public:
    using QuarnItemRenderer::QuarnItemRenderer;
    QString labelField = QStringLiteral("toString");
    std::function<QString(const QVariant&)> labelFunction;

    QSize measure(const QVariant& item, int width) const override;
    void paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const override;
    QString rowKey(const QVariant& item, const RowState& state, QSize size) const override;
};

// An icon row that reports every tap as a "quizDataEvent" with its item. The "powered by" entry
// at the end of the main menu is drawn half-size, grey and takes no taps.
class QuarnDispatchingIconItemRenderer : public QuarnIconItemRenderer {
    Q_OBJECT
public:
    using QuarnIconItemRenderer::QuarnIconItemRenderer;
    static bool isPoweredEntry(const QVariant& item);

    void paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const override;
    QString rowKey(const QVariant& item, const RowState& state, QSize size) const override;
    void tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target) override;
};

} // namespace app
