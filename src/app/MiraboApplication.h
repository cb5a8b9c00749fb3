#pragma once

#include <QApplication>

namespace app {

// The process's application object: an error that escapes an event handler (a paint, a key, a
// tap) goes to the uncaught-error handler instead of unwinding into Qt, which would end the
// process.
class MiraboApplication : public QApplication {
    Q_OBJECT
public:
    MiraboApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace app
