/*
 * Turns list items into what a lesson row shows, and taps on lesson and flashcard rows into
 * StudyButtonClickedEvent. For lessons, lessonOf unpacks the item, partsOf derives progress,
 * labels and availability from it, and tap asks partsOf whether there is a learn button to hit.
 * Flashcard rows base both tap and inDragZone on the same dragWidth, so the two agree on where the
 * zone begins.
 */
#include "app/comps/renderer/SetInFolderItemRenderer.h"

#include "app/comps/renderer/RowRules.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "client/api/call/LessonCalls.h"
#include "client/model/Flashcard.h"
#include "platform/logging/Log.h"
#include "platform/ui/DeviceProfile.h"

namespace app {

namespace {

QImage placeholder(const Picture& picture, QSizeF box) {
    if (picture.isNull() || box.isEmpty())
        return {};
    QImage image(box.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = picture.bounds();
    const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    // The calls apply to the picture in reverse: its top-left goes to the origin, it is scaled,
    // then centred. Bounds of 40 x 40 in a box of 80 x 100 take the smaller scale, 2, and sit 10
    // below the top edge.
    painter.translate((box.width() - bounds.width() * scale) / 2, (box.height() - bounds.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.translate(-bounds.topLeft());
    picture.paint(painter);
    return image;
}

} // namespace

SetInFolderItemRenderer::SetInFolderItemRenderer(QObject* parent)
    : LearnItemRenderer(parent),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.comps.renderer.QuarnIconItemRenderer"))) {
    messageField = QStringLiteral("shortName");
    labelField.clear();
    iconField = QStringLiteral("image");
    letterbox = true;
    const qreal s = platform::ui::Density::scaleFactor();
    iconWidth = 80 * s;
    iconHeight = 100 * s;
    iconPlaceholder = placeholder(QuarnIcons::instance().SET_PLACEHOLDER, QSizeF(iconWidth, iconHeight));
}

client::Set SetInFolderItemRenderer::lessonOf(const QVariant& item) const {
    // m_last is shared by all calls on this renderer, so the fallback is whichever lesson was read
    // most recently, or a default Set if there was none yet.
    if (item.metaType() == QMetaType::fromType<client::Set>())
        m_last = item.value<client::Set>();
    else
        m_log->warn("not a lesson: {0}", QString::fromLatin1(item.metaType().name()));
    return m_last;
}

LearnItemRenderer::Parts SetInFolderItemRenderer::partsOf(const QVariant& item) const {
    const client::Set lesson = lessonOf(item);
    Parts parts;
    const quint32 c = lesson.flashcards_count;
    parts.progress = LessonRowRules::progress(c, lesson.remaining);
    parts.progressText = LessonRowRules::progressText(*parts.progress);
    parts.learnButton = c > 0;
    if (c > 0) {
        parts.learnLabel = Locale::getString(QStringLiteral("learn"));
        parts.count = QString::number(c);
    }
    bool available = true;
    // Offline, the message is enabled only when the lesson's details are already cached; the call
    // object built here is what the cache is asked about. Online, or without a context, no cache
    // lookup happens.
    if (QuarnContext::hasInstance() && !QuarnContext::instance().hasNetConnection()) {
        client::GetSetWithDetails flashcards(lesson.id);
        available = ContextUtils::hasInCache(QuarnContext::instance(), flashcards);
    }
    parts.messageEnabled = c > 0 && available;
    return parts;
}

void SetInFolderItemRenderer::tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target) {
    const Parts parts = partsOf(item);
    // Without flashcards there is no learn button, so no width is passed on and every tap opens
    // the lesson.
    const std::optional<qreal> button =
        parts.learnButton ? std::optional<qreal>(decoratorSize(item).width()) : std::nullopt;
    const bool learn = LessonRowRules::tapLearns(button, scaled(QStringLiteral("paddingRight"), 10), size.width(), at.x());
    target.dispatchEvent(std::make_shared<StudyButtonClickedEvent>(
        learn ? StudyButtonClickedEvent::SET_LEARN : StudyButtonClickedEvent::SET, QVariant::fromValue(lessonOf(item))));
}

DraggableIconItemRenderer::DraggableIconItemRenderer(QObject* parent) : QuarnIconItemRenderer(parent) {}

std::optional<qreal> DraggableIconItemRenderer::dragWidth(const QVariant& item, QSize size) const {
    const QSizeF deco = decoratorSize(item);
    return FlashcardRowRules::dragWidth(size.width(), scaled(QStringLiteral("paddingRight"), 10),
                                        deco.isEmpty() ? std::nullopt : std::optional<qreal>(deco.width()));
}

bool DraggableIconItemRenderer::inDragZone(const QVariant& item, QSize size, QPoint at) const {
    const auto width = dragWidth(item, size);
    // The first x of the zone belongs to the drag, matching the strict comparison in tapEdits:
    // with a width of 290, x = 290 drags and x = 289 edits.
    return width && at.x() >= *width;
}

void DraggableIconItemRenderer::tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target) {
    if (FlashcardRowRules::tapEdits(dragWidth(item, size), at.x()))
        target.dispatchEvent(std::make_shared<StudyButtonClickedEvent>(StudyButtonClickedEvent::EDIT_FLASHCARD, item));
}

} // namespace app
