/*
 * Builds the course details screen and starts learning from it. Each show with view data fills in
 * the texts and option rows, and the first such show also requests the picture. The rows come from
 * getOptions(), which offers none in this class. A tapped row sends a QuizEvent to the view
 * itself, and optionTapped() then either enrols and fetches the flashcards of the day or fetches
 * the sample lesson; both ways end in the quiz. Showing and resizing call updateDisplayList(),
 * which moves the picture between the portrait and landscape places.
 */
#include "app/views/courses/CourseDetailsBaseView.h"

#include "app/events/QuizEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/account/AccountViewParts.h"
#include "app/views/courses/CourseLearning.h"
#include "client/api/call/CourseCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/api/call/LoadImage.h"
#include "client/event/DownloadEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Scroller.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <cmath>

namespace app {

namespace {

// Rounds to the nearest whole pixel: 10 at a scale of 1.25 is 12.5 and gives 13.
int scaled(double length) { return int(std::lround(length * SizeUtil::scaleFactor())); }

} // namespace

CourseDetailsBaseView::CourseDetailsBaseView(QWidget* parent) : MiraboViewBase(parent) {
    AccountViewParts::ensureCourseLooks();
    setNavigationContent(AccountViewParts::backButton(*this));
    m_content = new QWidget();
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_mainGroup = new platform::ui::Group(Qt::Vertical, m_content);
    m_mainGroup->setObjectName(QStringLiteral("mainGroup"));
    m_mainGroup->setPaddings(scaled(20), scaled(20), scaled(20), scaled(20));
    m_mainGroup->setGap(scaled(20));
    column->addWidget(m_mainGroup);
    // Takes up the spare height, so a short course stays at the top instead of being stretched.
    column->addStretch(1);

    m_innerGroup = new platform::ui::Group(Qt::Vertical, m_mainGroup);
    m_innerGroup->setObjectName(QStringLiteral("innerGroup"));
    m_innerGroup->setGap(scaled(14));
    m_innerGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_mainGroup->add(m_innerGroup, 1);

    m_nameLabel = createText(QStringLiteral("courseName"));
    m_nameLabel->setObjectName(QStringLiteral("packageNameLabel"));
    m_innerGroup->add(m_nameLabel);
    m_descrGroup = new platform::ui::Group(Qt::Vertical, m_innerGroup);
    m_descrGroup->setObjectName(QStringLiteral("descrGroup"));
    m_description = new platform::ui::RichText(m_descrGroup);
    m_description->setObjectName(QStringLiteral("description"));
    // This QColor constructor ignores the alpha byte, so the colour is opaque although none is
    // given.
    m_description->setTextColor(QColor(0x333333));
    // The font is resolved from the label style "courseInfo" and set by hand, so the description
    // follows the style sheet.
    m_description->setTextFont(platform::ui::StyleRegistry::instance()
                                   .resolve({QStringLiteral("Label")}, {QStringLiteral("courseInfo")})
                                   .font());
    m_descrGroup->add(m_description);
    m_innerGroup->add(m_descrGroup);
    m_detailsGroup = new platform::ui::Group(Qt::Vertical, m_innerGroup);
    m_detailsGroup->setObjectName(QStringLiteral("detailsGroup"));
    m_detailsGroup->setGap(scaled(10));
    m_innerGroup->add(m_detailsGroup);
    m_options = new platform::ui::Group(Qt::Vertical, m_innerGroup);
    m_options->setObjectName(QStringLiteral("optionsList"));
    m_options->setGap(scaled(10));
    m_innerGroup->add(m_options);

    m_picture = new platform::ui::Picture(m_innerGroup);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setScaleMode(platform::ui::Picture::ScaleMode::Fit);
    m_picture->setFixedHeight(scaled(300));
    m_picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_innerGroup->add(m_picture);

    m_scroller = AccountViewParts::scrolled(*this, m_content);
    // Option rows report a tap with the row's item; the screen acts on it and it goes no further.
    keep(addTypedListener<QuizEvent>(QuizEvent::DATA_EVENT, [this](QuizEvent& event) {
        // Stopped before the type is checked, so an event with other data ends here too, without
        // any action.
        event.stopPropagation();
        if (event.data().canConvert<CourseOptionItem>())
            optionTapped(event.data().value<CourseOptionItem>());
    }));
}

CourseDetailsBaseView::~CourseDetailsBaseView() = default;

std::shared_ptr<CourseDetailsViewData> CourseDetailsBaseView::viewData() const {
    return viewDataAs<CourseDetailsViewData>(data());
}

QList<CourseOptionItem> CourseDetailsBaseView::getOptions(const client::PackageWithDetails&) const { return {}; }

// The label has no parent yet; the caller must add it to a group, which then takes it over.
platform::ui::Label* CourseDetailsBaseView::createText(const QString& styleName) const {
    auto* label = new platform::ui::Label();
    label->setStyleName(styleName);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

void CourseDetailsBaseView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    const auto data = viewData();
    // Without data nothing is marked as done, so a later show with data still starts the picture
    // load.
    if (!data)
        return;
    // Runs on each show, not just the first, so a change in what getOptions() returns appears when
    // the learner comes back.
    commitProperties(data->packageDetails());
    if (!m_added) {
        m_added = true;
        initPackage(data->packageDetails());
    }
    updateDisplayList();
}

void CourseDetailsBaseView::commitProperties(const client::PackageWithDetails& course) {
    m_description->setHtml(course.desc);
    m_nameLabel->setText(course.name);
    setTitle(course.name);
    m_courseId = course.id;
    m_detailsGroup->setVisible(detailsGroupVisible());
    const QList<CourseOptionItem> options = getOptions(course);
    // The same options with the same number of buttons mean that the rows are up to date. Keeping
    // them avoids a rebuild on each show.
    if (options == m_shownOptions && m_options->findChildren<platform::ui::Button*>().size() == options.size())
        return;
    m_shownOptions = options;
    // deleteLater() waits for the event loop, so a row whose click is still being handled is not
    // destroyed in the middle of it.
    for (auto* old : m_options->findChildren<platform::ui::Button*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    for (const CourseOptionItem& option : options) {
        auto* row = new platform::ui::Button(option.label, m_options);
        row->setObjectName(QStringLiteral("option"));
        // The guests' sample lesson stands out; joining is the plain row.
        row->setStyleName(option.exampleSet ? QStringLiteral("courseOption") : QStringLiteral("courseOptionPlain"));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_options->add(row);
        // The option is copied into the handler because the list it comes from is local to this
        // method. The event ends up at the listener set in the constructor.
        connect(row, &platform::ui::Button::clicked, this, [this, option] {
            dispatchEvent(std::make_shared<QuizEvent>(QuizEvent::DATA_EVENT, QVariant::fromValue(option), true));
        });
    }
}

// Puts the picture first in the main group in landscape and last in the inner group in portrait.
// It may run again without a change of orientation, so the picture is taken out of its layout
// before it is inserted; otherwise it could be entered twice.
void CourseDetailsBaseView::updateDisplayList() {
    auto* pictureHolder = m_landscape ? m_mainGroup : m_innerGroup;
    auto* other = m_landscape ? m_innerGroup : m_mainGroup;
    // Taking the picture out of the group that does not hold it does nothing.
    other->boxLayout()->removeWidget(m_picture);
    pictureHolder->boxLayout()->removeWidget(m_picture);
    m_picture->setParent(pictureHolder);
    if (m_landscape) {
        // Two fifths of the view: 1000 pixels give 400. The lower limit of 1 covers a view that
        // has hardly any width yet.
        m_picture->setFixedWidth(std::max(1, width() * 2 / 5));
        m_mainGroup->boxLayout()->insertWidget(0, m_picture, 0, Qt::AlignTop);
        m_innerGroup->setPaddings(0, 0, 0, scaled(20));
    } else {
        // Undoes the fixed width from landscape, which would otherwise keep the picture narrow
        // after turning back.
        m_picture->setMinimumWidth(0);
        m_picture->setMaximumWidth(QWIDGETSIZE_MAX);
        m_innerGroup->boxLayout()->addWidget(m_picture);
        m_innerGroup->setPaddings(0, 0, 0, 0);
    }
    // In Qt setParent() hides a widget, so it has to be shown again after each move.
    m_picture->show();
}

void CourseDetailsBaseView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    m_scroller->setGeometry(rect());
    // A square view counts as portrait.
    const bool landscape = width() > height();
    if (landscape != m_landscape) {
        m_mainGroup->setOrientation(landscape ? Qt::Horizontal : Qt::Vertical);
        // Must be set before updateDisplayList(), which chooses the picture's place by it. That
        // call also follows a resize without a turn, because the landscape picture width depends
        // on the view's width.
        m_landscape = landscape;
    }
    updateDisplayList();
}

void CourseDetailsBaseView::activated() {
    MiraboViewBase::activated();
    viewActivateHandler();
}

void CourseDetailsBaseView::deactivated() {
    MiraboViewBase::deactivated();
    viewDeactivateHandler();
}

void CourseDetailsBaseView::initPackage(const client::PackageWithDetails& course) {
    // A course without a picture sends no request and leaves the picture area empty.
    if (course.image.isEmpty())
        return;
    auto command = std::make_shared<client::LoadImage>(course.image, client::LoadImageEvent::IMAGE_IN_BACKGROUND);
    // The picture delivered is named by the command's link, the address in its encoded form.
    const QString link = command->link();
    command->addCallback([this, link](client::LoadImageEvent& event) {
        // A bitmap delivered for another link is ignored.
        if (event.imageData().link == link)
            m_picture->setImage(event.bitmapData());
    });
    ContextUtils::fromCacheOrCallAndStore(context(), commands().bind(command), client::CallMode::BACKGROUND);
}

void CourseDetailsBaseView::optionTapped(const CourseOptionItem& option) {
    // Joining comes first if an option carries both. A negative id means there is nothing to join,
    // while 0 counts as an id; an option with neither does nothing.
    if (option.enrolForPackageId >= 0)
        joinAndLearn(option.enrolForPackageId);
    else if (option.exampleSet)
        learnSample(*option.exampleSet);
}

// Works in a fixed order: enrol, fetch the flashcards, open the quiz. The second request sits in
// the first one's callback because it needs the id that the enrolment returns, which is not the
// packageId passed in.
void CourseDetailsBaseView::joinAndLearn(qint64 packageId) {
    // Copied at the time of the tap, so the session keeps this course even if the view is given
    // another before the replies arrive.
    const qint64 courseId = m_courseId;
    auto enrol = std::make_shared<client::EnrolForPackage>(quint32(packageId));
    enrol->addCallback([this, courseId](client::EnrolForPackageEvent& joined) {
        auto today = std::make_shared<client::GetFlashcardsForToday>(
            joined.id().id, 200, 0, QStringLiteral("getFlashcardsForToday"), SizeUtil::getSize());
        today->addCallback([this, courseId](client::GetFlashcardsForTodayEvent& event) {
            const QList<client::Flashcard> flashcards = event.result().items;
            // The enrolment has already gone through here; only the quiz is left out, and the
            // learner stays on this screen. The toast needs a native service and is skipped
            // without one.
            if (flashcards.isEmpty()) {
                if (auto* native = NativeUtilFactory::instance())
                    native->toast(Locale::getString(QStringLiteral("learned_all")), false);
                return;
            }
            // The quiz takes the place of this screen, whereas learnSample() navigates with the
            // default action.
            navigate(QuarnViews::QUIZ_TRUE_FALSE,
                     CourseLearning::sessionData(CourseLearning::courseSession(courseId), flashcards),
                     NavigatorAction::REPLACE);
        });
        call(today, client::CallMode::REQUIRED);
    });
    call(enrol, client::CallMode::REQUIRED);
}

void CourseDetailsBaseView::learnSample(const client::Set& lesson) {
    auto command = std::make_shared<client::GetSetWithDetails>(lesson.id, SizeUtil::getSize());
    // Only the id is kept, since the lesson is a reference that may be gone when the reply
    // arrives. The flashcards come from the reply, not from the option.
    const quint32 lessonId = lesson.id;
    command->addCallback([this, lessonId](client::GetSetWithDetailsEvent& event) {
        navigate(QuarnViews::QUIZ_TRUE_FALSE,
                 CourseLearning::sessionData(CourseLearning::lessonSession(lessonId), event.setWithDetails().flashcards));
    });
    call(command, client::CallMode::REQUIRED);
}

} // namespace app
