#pragma once

#include "platform/logging/LogTarget.h"

#include <QNetworkRequest>
#include <QString>

#include <memory>

namespace app {

// Posts every line it receives, one HTTP POST each, to an outside log-collection service. It
// posts only while it holds a complete configuration with an https address; until then it drops
// what it receives. Replies are not read and failures are dropped: a log target has nowhere to
// report its own trouble, and the next line is posted as usual.
class SplunkLoggingTarget : public platform::LogTarget {
public:
    // From the settings or the command line; empty by default, nothing is built in.
    struct Config {
        QString baseUrl;  // https only
        QString user;     // may be empty; the password is the credential proper
        QString password;
        QString index;
        bool isComplete() const { return !baseUrl.isEmpty() && !password.isEmpty() && !index.isEmpty(); }
    };

    static const std::shared_ptr<SplunkLoggingTarget>& instance();

    SplunkLoggingTarget();

    // Takes a configuration; an incomplete one stops the posts, an address that is not https is
    // refused with one warning and stops them too.
    void configure(const Config& config);
    // True while lines are posted (when the target is also added to the framework).
    bool isActive() const { return m_active; }
    const QNetworkRequest& request() const { return m_request; }

    // "2024-01-31T09:05:07.042 [INFO] pl.tolvern.MiraboApp message", local time.
    static QString formatLine(const platform::LogEvent& event);

    void logEvent(const platform::LogEvent& event) override;

private:
    QNetworkRequest m_request;
    bool m_active = false;
};

} // namespace app
