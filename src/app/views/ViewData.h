#pragma once

#include "app/learning/QuizViewData.h"
#include "app/learning/RoundSummaryViewData.h"
#include "client/api/QuarnCommand.h"
#include "client/model/Flashcard.h"
#include "client/model/ResultLists.h"
#include "client/model/Set.h"
#include "platform/logging/Logger.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace client {
struct PackageWithDetails;
} // namespace client

namespace app {

class CourseDetailsViewData;

// The data of the what's-new screen: where the application goes once it is closed.
class WhatsNewViewData {
public:
    QString followingView() const { return m_followingView; }
    QVariant followingViewData() const { return m_followingViewData; }
    WhatsNewViewData& navigateTo(const QString& view) {
        m_followingView = view;
        return *this;
    }
    WhatsNewViewData& usingData(const QVariant& data) {
        m_followingViewData = data;
        return *this;
    }

private:
    QString m_followingView;
    QVariant m_followingViewData;
};

// The data of the lesson editing screens: the lesson (its id addresses the service; 0 for a
// lesson that exists only on the device) and, to edit one, a flashcard.
class AddSetViewData {
public:
    const client::SetWithDetails& set() const { return m_set; }
    client::SetWithDetails& set() { return m_set; }
    const std::optional<client::Flashcard>& flashcard() const { return m_flashcard; }

    AddSetViewData& withSet(const client::SetWithDetails& set) {
        m_set = set;
        return *this;
    }
    // A lesson without its flashcards.
    AddSetViewData& withSet(const client::Set& set) {
        m_set = client::SetWithDetails();
        static_cast<client::Set&>(m_set) = set;
        return *this;
    }
    AddSetViewData& withFlashcard(const client::Flashcard& flashcard) {
        m_flashcard = flashcard;
        return *this;
    }

private:
    client::SetWithDetails m_set;
    std::optional<client::Flashcard> m_flashcard;
};

// The navigation data of the lesson lists: the list's identifier (its scroll memory), its title,
// the type of the folder its lessons come from, and either the lessons already loaded or the
// command that loads them. Every read of loadCommand() gives a fresh copy of the stored command:
// its parameters without its callbacks, so that every filling sends a command that has not run.
class BrowseSetsViewData {
public:
    BrowseSetsViewData();

    QString identifier() const { return m_identifier; }
    BrowseSetsViewData& withIdentifier(const QString& identifier);
    QString title() const { return m_title; }
    BrowseSetsViewData& withTitle(const QString& title);
    // An array of lessons or a result list (its items).
    std::optional<QList<client::Set>> result() const { return m_result; }
    BrowseSetsViewData& usingResult(const QList<client::Set>& sets);
    BrowseSetsViewData& usingResult(const client::Sets& page);
    std::shared_ptr<client::QuarnCommand> loadCommand() const;
    BrowseSetsViewData& usingLoadCommand(const std::shared_ptr<client::QuarnCommand>& command);
    QString fromFolderType() const { return m_type; }
    BrowseSetsViewData& ofType(const QString& type);

private:
    QString m_identifier;
    QString m_title;
    std::optional<QList<client::Set>> m_result;
    std::shared_ptr<client::QuarnCommand> m_loadCommand;
    QString m_type;
    platform::LoggerPtr m_log;
};

// Factories of the data screens hand one another. Each object is shared (the screens that take it
// and the one that made it see one object) and travels in a QVariant as std::shared_ptr<T>.
struct ViewData {
    static std::shared_ptr<WhatsNewViewData> forWhatsNew();
    // A learning session whose repeat-round threshold is the setting "repeatRoundThreshold", 20
    // when it is unset or 0.
    static std::shared_ptr<QuizViewData> forQuiz();
    // The round summary of the session.
    static std::shared_ptr<RoundSummaryViewData> forRoundSummary(std::shared_ptr<QuizViewData> quizData);
    static std::shared_ptr<AddSetViewData> forAddSet();
    static std::shared_ptr<CourseDetailsViewData> forCourseDetails(const client::PackageWithDetails& course);
    static std::shared_ptr<BrowseSetsViewData> forBrowseSets();

    template <typename T>
    static QVariant wrap(std::shared_ptr<T> data) { return QVariant::fromValue(std::move(data)); }
};

// The navigation data of a screen, or none when it holds none of that type.
template <typename T>
std::shared_ptr<T> viewDataAs(const QVariant& data) {
    return data.canConvert<std::shared_ptr<T>>() ? data.value<std::shared_ptr<T>>() : nullptr;
}

} // namespace app

Q_DECLARE_METATYPE(std::shared_ptr<app::WhatsNewViewData>)
Q_DECLARE_METATYPE(std::shared_ptr<app::AddSetViewData>)
Q_DECLARE_METATYPE(std::shared_ptr<app::BrowseSetsViewData>)
