#pragma once

#include "app/comps/EmptyAwareList.h"
#include "app/views/MiraboViewBase.h"
#include "platform/logging/Logger.h"
#include "platform/ui/Button.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class SpeechInput;
class QuarnLabelItemRenderer;

// Paces the suggestion requests of a text field: a request goes out 500 ms after the last edit,
// for the text the field holds then; while one is under way no other is sent, and the newest text
// goes out once it ends. A reply for a text that a newer one has overtaken is not shown.
class SuggestionPacer : public QObject {
    Q_OBJECT
public:
    static constexpr int DELAY_MS = 500;
    // A request that gets neither reply nor fault frees the way after this long.
    static constexpr int GIVE_UP_MS = 25000;

    // text: the field's text now; send: sends a request for it and answers whether one went out.
    SuggestionPacer(std::function<QString()> text, std::function<bool(const QString&)> send, QObject* parent = nullptr);

    // The learner changed the text (dictation is not an edit).
    void edited(const QString& text);
    // The request for this text was answered (or failed); true when its suggestions should show.
    bool answered(const QString& forText);
    void stop();

    const QTimer& timer() const { return m_timer; }
    std::optional<QString> underWay() const { return m_underWay; }

private:
    void fire();
    void sendNow(const QString& text);

    std::function<QString()> m_text;
    std::function<bool(const QString&)> m_send;
    QTimer m_timer;
    QTimer m_giveUp;
    std::optional<QString> m_underWay;
    std::optional<QString> m_waiting;
};

// The lesson search: a query field with dictation in the action bar, a button that clears the
// field or goes back and one that searches. While the learner types it lists the service's
// suggestions; a search opens the found lessons or says that nothing matched.
class SearchView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SearchView(QWidget* parent = nullptr);
    ~SearchView() override;

    // What the screen shows, for tests and the tour.
    SpeechInput& field() { return *m_ti; }
    platform::ui::Button& quarnButton() { return *m_quarnButton; }
    platform::ui::Button& searchButton() { return *m_searchButton; }
    EmptyAwareList& suggestionsList() { return *m_suggestionsList; }
    QWidget& background() { return *m_background; }
    SuggestionPacer& pacer() { return *m_pacer; }
    QString query() const { return m_query; }
    QStringList suggestions() const;
    QString text() const;

    void search(const QString& text);
    void goBack();

protected:
    void activated() override;
    void deactivated() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool sendSuggestions(const QString& text);
    void showSuggestions(const QStringList& suggestions);
    void focusField();

    platform::LoggerPtr m_log;
    platform::ui::Button* m_quarnButton;
    SpeechInput* m_ti;
    platform::ui::Button* m_searchButton;
    QWidget* m_background;
    EmptyAwareList* m_suggestionsList;
    std::unique_ptr<QuarnLabelItemRenderer> m_renderer;
    SuggestionPacer* m_pacer;
    QString m_query;
    std::vector<QMetaObject::Connection> m_whileActive;
};

} // namespace app
