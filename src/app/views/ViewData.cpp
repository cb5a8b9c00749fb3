/*
 * Makes the data objects that one screen hands to the next and implements the data of the lesson
 * lists. A caller takes an object from a factory and can chain setters on it, as they return the
 * object itself. Loaded lessons and load command are separate fields, and setting one leaves the
 * other stored. Reading the command back goes through AMF encoding and decoding, which can fail,
 * so callers must be ready for null.
 */
#include "app/views/ViewData.h"

#include "app/learning/LearningSettings.h"
#include "app/views/courses/CourseDetailsViewData.h"
#include "client/RegisterClassAliasses.h"
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/TypeRegistry.h"
#include "platform/logging/Log.h"

namespace app {

std::shared_ptr<WhatsNewViewData> ViewData::forWhatsNew() { return std::make_shared<WhatsNewViewData>(); }

std::shared_ptr<QuizViewData> ViewData::forQuiz() {
    return std::make_shared<QuizViewData>(LearningSettings::repeatRoundThreshold());
}

std::shared_ptr<RoundSummaryViewData> ViewData::forRoundSummary(std::shared_ptr<QuizViewData> quizData) {
    return std::make_shared<RoundSummaryViewData>(std::move(quizData));
}

std::shared_ptr<AddSetViewData> ViewData::forAddSet() { return std::make_shared<AddSetViewData>(); }

std::shared_ptr<CourseDetailsViewData> ViewData::forCourseDetails(const client::PackageWithDetails& course) {
    auto data = std::make_shared<CourseDetailsViewData>();
    data->withPackage(course);
    return data;
}

std::shared_ptr<BrowseSetsViewData> ViewData::forBrowseSets() { return std::make_shared<BrowseSetsViewData>(); }

BrowseSetsViewData::BrowseSetsViewData()
    : m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.views.data.BrowseSetsViewData"))) {}

BrowseSetsViewData& BrowseSetsViewData::withIdentifier(const QString& identifier) {
    m_identifier = identifier;
    return *this;
}

BrowseSetsViewData& BrowseSetsViewData::withTitle(const QString& title) {
    m_title = title;
    return *this;
}

// A second source is stored beside the first, with a warning in the log: after usingLoadCommand()
// and then usingResult(), both fields are set and the reader decides which one counts.
BrowseSetsViewData& BrowseSetsViewData::usingResult(const QList<client::Set>& sets) {
    if (m_loadCommand)
        m_log->warn(QStringLiteral("View data has already 'loadCommand' set. Result may not be used."));
    m_result = sets;
    return *this;
}

BrowseSetsViewData& BrowseSetsViewData::usingResult(const client::Sets& page) { return usingResult(page.items); }

BrowseSetsViewData& BrowseSetsViewData::usingLoadCommand(const std::shared_ptr<client::QuarnCommand>& command) {
    if (m_result)
        m_log->warn(QStringLiteral("View data has already 'result' set. Command may not be used."));
    m_loadCommand = command;
    return *this;
}

BrowseSetsViewData& BrowseSetsViewData::ofType(const QString& type) {
    m_type = type;
    return *this;
}

// Null comes back when no command is stored, when encoding or decoding fails, which is logged, or
// when the decoded object is not a command, which is not logged.
std::shared_ptr<client::QuarnCommand> BrowseSetsViewData::loadCommand() const {
    if (!m_loadCommand)
        return nullptr;
    // Through the command's class alias, as a stored request is read back: the parameters
    // travel, the callbacks do not.
    client::RegisterClassAliasses::touch();
    QString error;
    const QByteArray bytes =
        platform::AmfWriter::encode(QVariant::fromValue(std::static_pointer_cast<QObject>(m_loadCommand)), &error);
    QVariant read;
    // An empty array counts as a failed encoding; the short circuit then skips decode(), so the
    // logged text is still the encoder's.
    if (bytes.isEmpty() || !platform::AmfReader::decode(bytes, read, &error)) {
        m_log->error(QStringLiteral("Could not copy the load command: ") + error);
        return nullptr;
    }
    return std::dynamic_pointer_cast<client::QuarnCommand>(platform::TypeRegistry::instance().toObject(read));
}

} // namespace app
