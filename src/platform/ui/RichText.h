#pragma once

#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

namespace platform::ui {

// Reduces HTML from outside to a small subset: paragraphs, line breaks, bold, italic, underline,
// headings, lists and links. Every attribute goes except a link's href, kept only for http and
// https; scripts, styles and the like go with their content; text is escaped.
class HtmlSanitizer {
public:
    static QString sanitize(const QString& html);
    static bool isAllowedLink(const QUrl& url);
};

// Rich text from the sanitised subset, laid out to its width; it reports its preferred height at
// a width and hands on a tapped link (http and https only).
class RichText : public QWidget {
    Q_OBJECT
public:
    explicit RichText(QWidget* parent = nullptr);

    // The text as given is sanitised first.
    void setHtml(const QString& html);
    QString html() const { return m_clean; }
    void setTextFont(const QFont& font);
    void setTextColor(const QColor& color);
    // Opens tapped links in the system browser (off: only linkActivated is sent).
    void setOpenLinks(bool open) { m_openLinks = open; }

    int preferredHeight(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return preferredHeight(width); }
    QSize sizeHint() const override;
    QString linkAt(const QPoint& pos) const;

signals:
    void linkActivated(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    mutable QTextDocument m_doc;
    QString m_clean;
    QColor m_color = QColor(0x333333);
    QString m_pressedLink;
    bool m_openLinks = false;
};

} // namespace platform::ui
