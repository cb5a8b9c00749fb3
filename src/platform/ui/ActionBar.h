#pragma once

#include "platform/ui/Component.h"

#include <QPointer>

namespace platform::ui {

class Group;
class Label;

// The bar at the top of the screens: navigation content at the left, action content at the
// right and between them the title text or title content.
//
// Parts, made by the bar and placed by its skin: navigationGroup(), titleGroup() and
// actionGroup() (Groups that hold the contents) and titleDisplay() (a Label with the title).
// The state name tells what is shown: "title" or "titleContent", followed by "WithNavigation",
// "WithAction" or "WithNavigationAndAction" when those contents are present and not hidden.
class ActionBar : public Component {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    // How the title group lays out title content; paddingLeft/Right are the side paddings of
    // the title text too.
    struct TitleLayout {
        Qt::Orientation orientation = Qt::Horizontal;
        int paddingLeft = 0;
        int paddingRight = 0;
        bool operator==(const TitleLayout&) const = default;
    };

    explicit ActionBar(QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

    // The contents are taken into their groups (reparented); null takes them away. The bar does
    // not delete a content that is replaced.
    void setNavigationContent(QWidget* content);
    void setActionContent(QWidget* content);
    void setTitleContent(QWidget* content);
    QWidget* navigationContent() const { return m_navigation; }
    QWidget* actionContent() const { return m_action; }
    QWidget* titleContent() const { return m_titleContent; }

    void setTitleLayout(const TitleLayout& layout);
    const TitleLayout& titleLayout() const { return m_titleLayout; }
    bool hasOwnTitleLayout() const { return m_ownTitleLayout; }

    Group* navigationGroup() const { return m_navigationGroup; }
    Group* titleGroup() const { return m_titleGroup; }
    Group* actionGroup() const { return m_actionGroup; }
    Label* titleDisplay() const { return m_titleDisplay; }

signals:
    void titleChanged(const QString& title);

protected:
    QString computeState() const override;
    std::unique_ptr<Skin> makeDefaultSkin() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QPointer<QWidget>& slot, QWidget* content, Group* group);

    Group* m_navigationGroup;
    Group* m_titleGroup;
    Group* m_actionGroup;
    Label* m_titleDisplay;
    QPointer<QWidget> m_navigation;
    QPointer<QWidget> m_action;
    QPointer<QWidget> m_titleContent;
    TitleLayout m_titleLayout;
    bool m_ownTitleLayout = false;
};

class ActionBarSkin : public SkinFor<ActionBar> {};

// The kit's plain bar: groups at the sides, the title centred between them, a gradient fill
// from "inColor" to "outColor".
class DefaultActionBarSkin : public ActionBarSkin {
public:
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& p) override;
    void stateChanged(const QString&, const QString&) override { layout(host()->size()); }
};

} // namespace platform::ui
