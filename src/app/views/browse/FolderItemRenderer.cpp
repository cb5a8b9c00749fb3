/*
 * Decides what a folder row shows and what a tap on it does. FolderRowRules works out the progress
 * and counts from the folder alone, while the renderer adds what is available offline, looked up
 * once per folder and then kept. Painting and tapping both go through partsOf() and
 * availability(), so a row reacts in line with what it shows.
 */
#include "app/views/browse/FolderItemRenderer.h"

#include "app/comps/renderer/RowRules.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/offline/OfflineHelper.h"
#include "platform/logging/Log.h"
#include "platform/ui/DeviceProfile.h"

#include <cmath>

namespace app {

double FolderRowRules::progress(const client::Folder& folder) {
    // An empty folder counts as complete, which also avoids dividing by zero.
    return folder.all == 0 ? 1.0 : double(folder.inLearning) / double(folder.all);
}

QString FolderRowRules::progressText(const client::Folder& folder) {
    // Adding 0.5 before floor() rounds halves up: 1 of 8 is 12.5, shown as "13% z 8". An empty
    // folder reads "100% z 0".
    return QString::number(qint64(std::floor(progress(folder) * 100 + 0.5))) + QStringLiteral("% z ") +
           QString::number(folder.all);
}

// The order of the cases matters: the offline text comes first and hides today's counts, even for
// an empty folder.
FolderRowRules::Counts FolderRowRules::counts(const client::Folder& folder, bool learnActive) {
    Counts c;
    if (!learnActive) {
        c.text = Locale::getString(QStringLiteral("offline.inactive_learn_button"));
    } else if (folder.remainingToday > 0) {
        // remainingToday includes the new flashcards, so they are taken off to get the
        // repetitions: 12 remaining with 5 new gives "7 + 5".
        const qint64 repetitions = qint64(folder.remainingToday) - qint64(folder.newToday);
        c.text = QString::number(repetitions) + QStringLiteral(" + ") + QString::number(folder.newToday);
    } else if (folder.all > 0) {
        c.text = Locale::getString(QStringLiteral("nothing_more"));
    } else {
        // An empty folder gets neither label nor picture, and without the picture tap() ignores
        // the whole row.
        c.learnLabel = false;
        c.learnPicture = false;
    }
    return c;
}

FolderItemRenderer::FolderItemRenderer(QObject* parent)
    : LearnItemRenderer(parent),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.comps.renderer.FolderItemRenderer"))) {
    messageFunction = [this](const QVariant& item) {
        const auto folder = folderOf(item);
        return folder ? folder->name : QString();
    };
    labelField.clear();
    iconField = QStringLiteral("image");
    newIconFunction = [this](const QVariant& item) {
        const auto folder = folderOf(item);
        return folder ? folder->image : QString();
    };
    letterbox = true;
    iconWidth = 80 * platform::ui::Density::scaleFactor();
    iconHeight = iconWidth;
    const Picture& placeholder = QuarnIcons::instance().PLACEHOLDER;
    if (!placeholder.isNull())
        iconPlaceholder = SizeUtil::scaleToWidth(placeholder, iconWidth);
}

std::optional<client::Folder> FolderItemRenderer::folderOf(const QVariant& item) const {
    // Only an exact Folder passes; a type that could merely be converted to one is logged and
    // refused.
    if (item.metaType() == QMetaType::fromType<client::Folder>())
        return item.value<client::Folder>();
    m_log->warn(QStringLiteral("WARNING!!! Folder renderer initialized with an object of type ") +
                QString::fromLatin1(item.metaType().name()));
    return std::nullopt;
}

FolderItemRenderer::Availability FolderItemRenderer::availability(const client::Folder& folder) const {
    // Without a context both parts count as available, the defaults of Availability.
    if (!QuarnContext::hasInstance())
        return {};
    QuarnContext& context = QuarnContext::instance();
    const bool online = context.hasNetConnection();
    // Answers belong to one offline spell. When a call finds the connection changed, the stored
    // ones are dropped, so the next offline spell reads the cache afresh.
    if (online != m_availabilityOnline) {
        m_availability.clear();
        m_availabilityOnline = online;
    }
    if (online)
        return {};
    const auto known = m_availability.constFind(folder.id);
    if (known != m_availability.constEnd())
        return *known;
    const Availability found{OfflineHelper::hasOfflineFlashcardsForToday(context, folder),
                             OfflineHelper::hasOfflineSetsWithContent(context, folder)};
    m_availability.insert(folder.id, found);
    return found;
}

LearnItemRenderer::Parts FolderItemRenderer::partsOf(const QVariant& item) const {
    Parts parts;
    // Cleared first, so that an item of another kind gets a row without a learn button.
    parts.learnButton = false;
    const auto folder = folderOf(item);
    if (!folder)
        return parts;
    const Availability a = availability(*folder);
    const FolderRowRules::Counts counts = FolderRowRules::counts(*folder, a.learn);
    parts.progress = FolderRowRules::progress(*folder);
    parts.progressText = FolderRowRules::progressText(*folder);
    parts.learnButton = counts.learnPicture;
    if (counts.learnLabel)
        parts.learnLabel = Locale::getString(QStringLiteral("learn"));
    parts.count = counts.text;
    parts.countStyleProperty = NOTHING_FOR_TODAY_STYLE_NAME;
    // The name is greyed by the lessons alone; the learn button depends on a.learn, so one can be
    // active without the other.
    parts.messageEnabled = a.lessons;
    return parts;
}

QImage FolderItemRenderer::decoratorFor(const QVariant& item) const {
    const auto folder = folderOf(item);
    if (!folder || !partsOf(item).learnButton)
        return {};
    return availability(*folder).learn ? QuarnIcons::instance().LIST_BUTTON
                                       : QuarnIcons::instance().LIST_BUTTON_INACTIVE;
}

// Uses the same parts and availability as painting, then picks the action by where the tap fell.
// An item that is no folder, or a row without a learn button, sends nothing.
void FolderItemRenderer::tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target) {
    const auto folder = folderOf(item);
    if (!folder)
        return;
    const Parts parts = partsOf(item);
    if (!parts.learnButton)
        return;
    const Availability a = availability(*folder);
    const bool inLearnZone = LessonRowRules::tapLearns(decoratorSize(item).width(),
                                                       scaled(QStringLiteral("paddingRight"), 10), size.width(), at.x());
    const QVariant element = QVariant::fromValue(*folder);
    if (inLearnZone) {
        // An inactive learn button swallows the tap; it does not fall through to opening the
        // lessons.
        if (a.learn)
            target.dispatchEvent(std::make_shared<StudyButtonClickedEvent>(StudyButtonClickedEvent::FOLDER, element));
    } else if (a.lessons) {
        target.dispatchEvent(
            std::make_shared<StudyButtonClickedEvent>(StudyButtonClickedEvent::LIST_SETS_IN_FOLDER, element));
    }
}

} // namespace app
