#pragma once

#include "client/model/Flashcard.h"

#include <QList>
#include <QString>

#include <QVariant>

namespace app {

class MiraboViewBase;

// The navigation data of a new session.
QVariant sessionData(const QString& session, const QList<client::Flashcard>& flashcards);

// A short toast of the text of the key.
void browseToast(const QString& key);

// Starts a learning session from a browsing screen: the session data with its identifier and
// flashcards, pushed to the mode screen remembered for the session (browsing for the tutorial,
// self evaluation when none is remembered). Gives back the screen it asked for.
QString startLearningSession(MiraboViewBase& from, const QString& session, const QList<client::Flashcard>& flashcards,
                             bool tutorial);

} // namespace app
