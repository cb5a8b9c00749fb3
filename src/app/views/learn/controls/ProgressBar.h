#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace app {

// The thin bar at the top of a learning screen: right answers in green, wrong ones in red and
// the flashcards not yet answered in grey, each in proportion to the round; the whole bar has
// rounded ends and square inner borders. Its height and corner radius follow the density class.
class ProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 all READ all WRITE setAll)
    Q_PROPERTY(quint32 good READ good WRITE setGood)
    Q_PROPERTY(quint32 bad READ bad WRITE setBad)

public:
    static inline const QColor GOOD_COLOR{0x76, 0xC9, 0x3C};
    static inline const QColor BAD_COLOR{0xFF, 0x25, 0x00};
    static inline const QColor REMAINING_COLOR{0xB9, 0xBB, 0xBD};
    static inline const QColor EMPTY_COLOR{0xE7, 0xE8, 0xEA};

    explicit ProgressBar(QWidget* parent = nullptr);

    quint32 all() const { return m_all; }
    quint32 good() const { return m_good; }
    quint32 bad() const { return m_bad; }
    // Never refused.
    void setAll(quint32 all);
    // Refused (false, nothing changes) when the value and bad together would exceed all.
    bool setGood(quint32 good);
    // Refused when the value and good together would exceed all.
    bool setBad(quint32 bad);
    int cornerRadius() const { return m_cornerRadius; }

    struct Metrics {
        int height;
        int cornerRadius;
    };
    static Metrics metricsFor(int density);

    // One coloured part of the bar with the radii of its left and right corners.
    struct Segment {
        QRectF rect;
        QColor color;
        qreal leftRadius = 0;
        qreal rightRadius = 0;
        bool operator==(const Segment&) const = default;
    };
    // The parts for a bar of the given size, left to right. Each part starts where the one
    // before ended, cut to a whole pixel; the widths themselves are not cut.
    static QList<Segment> segments(quint32 all, quint32 good, quint32 bad, QSizeF size, qreal cornerRadius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    quint32 m_all = 0;
    quint32 m_good = 0;
    quint32 m_bad = 0;
    int m_height;
    int m_cornerRadius;
};

} // namespace app
