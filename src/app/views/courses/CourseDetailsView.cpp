/*
 * Fills the details group of the base screen and keeps it in step with the course shown. The
 * constructor adds the button and the counts line, commitProperties writes the counts, and
 * updateDisplayList fits the description's height to its text. The button is connected between
 * activation and deactivation, and a tap runs showCourse, which passes the course's lessons on as
 * navigation data.
 */
#include "app/views/courses/CourseDetailsView.h"

#include "app/globals/QuarnContext.h"
#include "app/utils/I18NUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/courses/CourseLearning.h"
#include "platform/ui/Button.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"

#include <cmath>

namespace app {

CourseDetailsView::CourseDetailsView(QWidget* parent) : CourseDetailsBaseView(parent) {
    setObjectName(QStringLiteral("CourseDetailsView"));
    m_detailsButton = new platform::ui::Button(Locale::getString(QStringLiteral("show_course")), m_detailsGroup);
    m_detailsButton->setObjectName(QStringLiteral("detailsButton"));
    m_detailsButton->setStyleName(QStringLiteral("blueButton"));
    m_detailsButton->setMaximumWidth(SizeUtil::WIDTH_PIX());
    m_detailsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_detailsInfo = createText(QStringLiteral("courseInfo"));
    m_detailsInfo->setObjectName(QStringLiteral("detailsInfo"));
    m_detailsInfo->setStyle(QStringLiteral("color"), QStringLiteral("#333333"));
    m_detailsGroup->add(m_detailsButton);
    m_detailsGroup->add(m_detailsInfo);
}

CourseDetailsView::~CourseDetailsView() = default;

QString CourseDetailsView::countsText(quint32 sets, quint32 flashcards) {
    return Locale::getString(QStringLiteral("flash_no"),
                             {QString::number(sets), I18NUtils::getSuffix(QStringLiteral("set"), sets),
                              QString::number(flashcards), I18NUtils::getSuffix(QStringLiteral("flash"), flashcards)});
}

// A signed-in learner's row carries the course id and no lesson; a guest's carries -1 and the
// sample lesson, so each row sets one of the two.
QList<CourseOptionItem> CourseDetailsView::getOptions(const client::PackageWithDetails& course) const {
    if (context().isLogged())
        return {CourseOptionItem{Locale::getString(QStringLiteral("view_course")), course.id, std::nullopt}};
    // A course without a sample lesson offers a guest nothing to learn.
    if (course.exampleSet.id == 0)
        return {};
    return {CourseOptionItem{Locale::getString(QStringLiteral("example_set")), -1, course.exampleSet}};
}

void CourseDetailsView::commitProperties(const client::PackageWithDetails& course) {
    CourseDetailsBaseView::commitProperties(course);
    m_detailsInfo->setText(countsText(course.set_count, course.flashcards_count));
}

void CourseDetailsView::updateDisplayList() {
    CourseDetailsBaseView::updateDisplayList();
    // The text's height depends on its width. Before the description has a width the screen's own
    // is used, and never less than 1. At a scale of 1.5 the extra space is 60 pixels.
    const int width = std::max(1, m_description->width() > 0 ? m_description->width() : this->width());
    m_descrGroup->setFixedHeight(m_description->preferredHeight(width) + int(std::lround(40 * SizeUtil::scaleFactor())));
}

void CourseDetailsView::viewActivateHandler() {
    // The connection is kept so that deactivation can drop exactly this one; without that, each
    // new activation would add another navigation per tap.
    m_buttonTap = connect(m_detailsButton, &platform::ui::Button::clicked, this, &CourseDetailsView::showCourse);
}

void CourseDetailsView::viewDeactivateHandler() { disconnect(m_buttonTap); }

void CourseDetailsView::showCourse() {
    // The local shared pointer keeps the course alive while the reference below is used.
    const auto data = viewData();
    if (!data)
        return;
    const client::PackageWithDetails& course = data->packageDetails();
    navigate(QuarnViews::SETS_SHORT, CourseLearning::lessonsData(course.id, course.name, course.sets));
}

} // namespace app
