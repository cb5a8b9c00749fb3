#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;

namespace app {

class MiraboApp;

// Walks the running application through its screens: for every step it waits until the screen
// has settled, saves the window as a PNG, checks the screen's state and moves on. It is both the
// demo without a display and the end-to-end driver. Each folder of screens adds its steps in its
// own hook (MiraboAppTour<Folder>.cpp). Everything runs from the event loop.
class MiraboAppTour : public QObject {
    Q_OBJECT
public:
    struct Step {
        QString name;                                // the picture's name, e.g. "menu"
        // Polled until it holds; none: the application has settled (no change, not busy).
        std::function<bool(MiraboAppTour&)> ready;
        // Empty when the screen shows what it should; otherwise what is wrong.
        std::function<QString(MiraboAppTour&)> check;
        // Leaves for the next screen (a request, a tap); none stays.
        std::function<void(MiraboAppTour&)> next;
        int timeoutMs = 20000;
    };

    MiraboAppTour(MiraboApp& app, QString folder, QObject* parent = nullptr);

    void add(Step step);
    // The start-up step and the steps of every folder's hook, in the order of the screens.
    void addDefaultSteps();
    void run();

    MiraboApp& app() const { return m_app; }
    // The registry name of the screen on top; empty when none.
    QString topName() const;
    QWidget* top() const;
    bool settled() const;
    // A navigation request on the application, as a component outside the screens sends it.
    void navigate(const QString& view, const QVariant& data = {}, const QString& action = QStringLiteral("push"));
    // Whether a screen of that name is built into this application.
    static bool registered(const QString& view);

    // The step under way cannot show what it is for in this run (the service is out of reach, its
    // screen was not reached): it is reported "skipped" with the reason, never "ok". Called from
    // the step's ready, check or the next of the step before.
    void skip(const QString& why);

    // One line per step: "tour: NAME PATH ok", "tour: NAME PATH skipped: why" or
    // "tour: NAME PATH FAIL: why".
    const QStringList& report() const { return m_report; }
    int failures() const { return m_failures; }
    int skipped() const { return m_skipped; }
    int passed() const { return m_passed; }
    // The last line: "tour: all screens ok", "tour: N ok, M skipped" or "tour: N failed".
    QString summary() const;

signals:
    void line(const QString& text);
    void finished(int failures);

private:
    void poll();
    void finishStep(const QString& problem);

    MiraboApp& m_app;
    QString m_folder;
    std::vector<Step> m_steps;
    size_t m_index = 0;
    QTimer m_poll;
    qint64 m_stepStarted = 0;
    QStringList m_report;
    int m_failures = 0;
    int m_skipped = 0;
    int m_passed = 0;
    QString m_skipReason;
};

// The hooks of the folders of screens: each adds the steps of its screens.
void tourAccountScreens(MiraboAppTour& tour);
void tourBrowseScreens(MiraboAppTour& tour);
void tourLearnScreens(MiraboAppTour& tour);
void tourEditScreens(MiraboAppTour& tour);
void tourShellScreens(MiraboAppTour& tour);

} // namespace app
