/*
 * Lists the courses and opens the details of the one tapped. The first show requests the courses,
 * and the reply fills the list or keeps it hidden. A tapped row arrives as a QuizEvent carrying
 * its item; openCourse() then fetches the details and navigates only when they have arrived.
 */
#include "app/views/courses/BrowseCoursesView.h"

#include "app/comps/EmptyAwareList.h"
#include "app/events/QuizEvent.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/account/AccountViewParts.h"
#include "app/views/courses/CourseDetailsViewData.h"
#include "client/api/call/CourseCalls.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"

#include <QResizeEvent>

namespace app {

std::unique_ptr<CourseItemRenderer> CourseItemRenderer::create() {
    auto r = std::make_unique<CourseItemRenderer>();
    r->messageField = QStringLiteral("name");
    r->labelField = QString();
    r->iconField = QStringLiteral("smallImage");
    r->letterbox = true;
    r->iconWidth = 80 * SizeUtil::scaleFactor();
    // A square box, so that a course without a picture keeps the room of one.
    r->iconHeight = r->iconWidth;
    // Scaled to the same 80 units as the icon box, so the placeholder fills the width a picture
    // would have.
    r->iconPlaceholder =
        SizeUtil::multiScale(QuarnIcons::instance().PLACEHOLDER, SizeUtil::TO_WIDTH, 80 * SizeUtil::scaleFactor(), false);
    r->setStyle(QStringLiteral("messageStyleName"), QStringLiteral("blueText"));
    return r;
}

CourseItemRenderer& BrowseCoursesView::coursesRenderer() {
    // Created on first use and deliberately never deleted: release() gives up the ownership, so
    // the one renderer outlives every list that uses it. Changing a setting on it changes all
    // those lists.
    static CourseItemRenderer* renderer = CourseItemRenderer::create().release();
    return *renderer;
}

QString BrowseCoursesView::imageSizes() { return SizeUtil::getListSize() + QLatin1Char(',') + SizeUtil::getSize(); }

BrowseCoursesView::BrowseCoursesView(QWidget* parent) : MiraboViewBase(parent) {
    AccountViewParts::ensureCourseLooks();
    setObjectName(QStringLiteral("BrowseCoursesView"));
    setTitle(Locale::getString(QStringLiteral("courses")));
    setNavigationContent(AccountViewParts::backButton(*this));
    m_list = new EmptyAwareList(this);
    m_list->setObjectName(QStringLiteral("itemsGroup"));
    m_list->setItemRenderer(&coursesRenderer());
    // A reply without courses leaves the list empty, without a message row.
    m_list->hide();
    keep(m_list->addTypedListener<QuizEvent>(QuizEvent::DATA_EVENT, [this](QuizEvent& event) {
        // The tap is dealt with here and must not reach listeners further up.
        event.stopPropagation();
        openCourse(event.data());
    }));
}

BrowseCoursesView::~BrowseCoursesView() = default;

void BrowseCoursesView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    // The list is in no layout, so it has to be fitted to the view on each resize.
    m_list->setGeometry(rect());
}

void BrowseCoursesView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    if (!m_added) {
        // Set before the request goes out, so showing the screen again neither repeats it nor
        // resets the list.
        m_added = true;
        loadCourses();
    }
}

void BrowseCoursesView::loadCourses() {
    auto command = std::make_shared<client::GetPackages>(0, 0, imageSizes());
    command->addCallback([this](client::GetPackagesEvent& event) {
        QVariantList items;
        for (const client::Package& course : event.result().items)
            items << QVariant::fromValue(course);
        m_list->setDataProvider(items);
        // Also hides the list again if a reply brings no courses.
        m_list->setVisible(!items.isEmpty());
    });
    call(command, client::CallMode::REQUIRED);
}

void BrowseCoursesView::openCourse(const QVariant& item) {
    // Items that are not courses are ignored without a request.
    if (!item.canConvert<client::Package>())
        return;
    const auto course = item.value<client::Package>();
    auto command = std::make_shared<client::GetPackageWithDetails>(quint32(course.id), imageSizes());
    command->addCallback([this](client::GetPackageWithDetailsEvent& event) {
        navigate(QuarnViews::COURSE_DETAILS, ViewData::wrap(ViewData::forCourseDetails(event.packageWithDetails())));
    });
    call(command, client::CallMode::REQUIRED);
}

} // namespace app
