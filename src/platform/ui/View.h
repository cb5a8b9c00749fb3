#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform::ui {

class ViewNavigator;

// A screen on a ViewNavigator's stack. A view class is known by its QMetaObject and made through
// a Q_INVOKABLE constructor taking an optional parent:
//
//   class LearnView : public View { Q_OBJECT
//   public: Q_INVOKABLE explicit LearnView(QWidget* parent = nullptr); };
//
// The navigator hands it its navigation data (data()) before it is shown, activates it when its
// transition has ended and deactivates it before another view covers it. Title, navigation,
// title and action content go to the navigator's action bar while the view is on top; a view
// without its own navigation or action content shows the navigator's.
class View : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    // What happens to a view that another one covers: Auto destroys it (it is made again from
    // its class and data when it comes back on top), Never keeps it.
    enum class DestructionPolicy { Auto, Never };

    Q_INVOKABLE explicit View(QWidget* parent = nullptr);
    ~View() override;

    QVariant data() const { return m_data; }
    void setData(const QVariant& data) { m_data = data; }

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Contents for the action bar while this view is on top; the view keeps ownership until it
    // goes, the bar shows them. Null means: the navigator's own.
    void setNavigationContent(QWidget* content);
    void setTitleContent(QWidget* content);
    void setActionContent(QWidget* content);
    QWidget* navigationContent() const { return m_navigation; }
    QWidget* titleContent() const { return m_titleContent; }
    QWidget* actionContent() const { return m_action; }
    // Hides the action bar while the view is on top.
    void setActionBarVisible(bool visible);
    bool isActionBarVisible() const { return m_actionBarVisible; }

    DestructionPolicy destructionPolicy() const { return m_policy; }
    void setDestructionPolicy(DestructionPolicy policy) { m_policy = policy; }

    bool isActive() const { return m_active; }
    ViewNavigator* navigator() const { return m_navigatorAlive ? m_navigator : nullptr; }

    // The object handed to the view below when this one is popped.
    virtual QVariant createReturnObject() { return {}; }
    // What the view popped last handed back to this one (set before it is activated again);
    // invalid when it came back without an object.
    QVariant returnedObject() const { return m_returned; }

signals:
    void titleChanged(const QString& title);
    void contentsChanged();
    void viewActivate();
    void viewDeactivate();
    // Just before the navigator removes the view for good (popped or replaced).
    void removing();

protected:
    // Hooks for derived screens; the signals above are sent right after them.
    virtual void activated() {}
    virtual void deactivated() {}
    virtual void returned(const QVariant& object) { Q_UNUSED(object); }

private:
    friend class ViewNavigator;
    void setActive(bool active);
    void setReturned(const QVariant& object);
    void setContent(QPointer<QWidget>& slot, QWidget* content);

    QVariant m_data;
    QVariant m_returned;
    QString m_title;
    QPointer<QWidget> m_navigation;
    QPointer<QWidget> m_titleContent;
    QPointer<QWidget> m_action;
    bool m_actionBarVisible = true;
    bool m_active = false;
    DestructionPolicy m_policy = DestructionPolicy::Auto;
    ViewNavigator* m_navigator = nullptr;
    QPointer<QObject> m_navigatorAlive;   // the same object, to know when it is gone
};

} // namespace platform::ui
