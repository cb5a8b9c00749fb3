/*
 * Ties each account command to the type its answer is read into and the event class that reports
 * it, both fixed in the constructor. When a command runs, doCall hands responder() and, except for
 * signing in and out, the stored fields to one MiraboApi method.
 */
#include "client/api/call/AccountCalls.h"

#include "client/api/MiraboApi.h"
#include "client/event/AddEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/model/SmallResults.h"

namespace client {

LogIn::LogIn(QString username, QString password)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<LogInEvent>()),
      m_username(std::move(username)), m_password(std::move(password)) {}

void LogIn::doCall(MiraboApi& api) { api.login(responder()); }

LogOut::LogOut() : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<NullEvent>()) {}

// No condition is tested here; the command calls the API whether or not a token is held.
void LogOut::doCall(MiraboApi& api) { api.logOut(responder()); }

RecoverPassword::RecoverPassword(QString username)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<NullEvent>()), m_username(std::move(username)) {}

void RecoverPassword::doCall(MiraboApi& api) { api.recoverPassword(responder(), m_username); }

AddUser::AddUser(QString username, QString email, QString password, QString verifyPassword, bool newsletter,
                 bool acceptTerms, QString version)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<AddUserEvent>()), m_username(std::move(username)),
      m_email(std::move(email)), m_password(std::move(password)), m_verifyPassword(std::move(verifyPassword)),
      m_newsletter(newsletter), m_acceptTerms(acceptTerms), m_version(std::move(version)) {}

void AddUser::doCall(MiraboApi& api) {
    api.addUser(responder(), m_username, m_email, m_password, m_verifyPassword, m_newsletter, m_acceptTerms,
                m_version);
}

} // namespace client
