#include "app/views/ViewData.h"

#include "app/learning/LearningSettings.h"
#include "app/views/courses/CourseDetailsViewData.h"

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

} // namespace app
