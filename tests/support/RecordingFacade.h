#pragma once

#include "client/api/IMirabo.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace testsupport {

// An API facade that sends nothing: it records every command with its mode, keeps a request
// count that the test sets, and stores postponed queues per user in memory (its "files").
class RecordingFacade : public client::IMirabo {
public:
    struct Call {
        client::CommandPtr command;
        unsigned mode;
        QString user; // the facade's user at the hand-over, "" for the anonymous user
    };

    std::vector<Call> calls;
    quint32 ongoing = 0;
    // Added to `ongoing` by every call, so that a pass meets its limits.
    quint32 requestsPerCall = 0;
    std::optional<client::Credentials> credentials;
    QString endpoint;
    int credentialChanges = 0;
    int logOuts = 0;
    QHash<QString, client::CallQueue> stored;
    QStringList log; // "setCredentials ala", "logOut", "persist ala 2", ...

    QString user() const { return credentials ? credentials->username : QString(); }

    // Makes every call fail the way a command that cannot be sent does.
    bool throwOnCall = false;

    void call(const client::CommandPtr& command, unsigned mode) override {
        if (throwOnCall)
            throw std::invalid_argument("Function: x not found");
        calls.push_back({command, mode, user()});
        ongoing += requestsPerCall;
    }
    client::IMirabo& setCredentials(const std::optional<client::Credentials>& c) override {
        if (c != credentials) {
            credentials = c;
            ++credentialChanges;
        }
        log << QStringLiteral("setCredentials %1").arg(user());
        return *this;
    }
    void setEndpoint(const QString& url) override { endpoint = url; }
    client::IMirabo& logOut() override {
        ++logOuts;
        log << QStringLiteral("logOut");
        return *this;
    }
    bool isLoggedIn() const override { return false; }
    quint32 allOngoingRequests() const override { return ongoing; }
    void persistCommands(const client::CallQueue& queue) override {
        stored.insert(user(), queue);
        log << QStringLiteral("persist %1 %2").arg(user()).arg(queue.size());
    }
    client::CallQueue loadPersistedCommands() override { return stored.value(user()); }

    QList<unsigned> modes() const {
        QList<unsigned> out;
        for (const Call& c : calls)
            out << c.mode;
        return out;
    }
};

} // namespace testsupport
