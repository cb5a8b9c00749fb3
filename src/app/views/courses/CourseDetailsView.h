#pragma once

#include "app/views/courses/CourseDetailsBaseView.h"

#include <QMetaObject>

namespace platform::ui {
class Button;
} // namespace platform::ui

namespace app {

// The course-details screen: the base's parts with the counts line, the button that lists the
// course's lessons, and one option: "view_course" (join and learn) for a signed-in learner,
// "example_set" (the sample lesson) for a guest.
class CourseDetailsView : public CourseDetailsBaseView {
    Q_OBJECT
public:
    Q_INVOKABLE explicit CourseDetailsView(QWidget* parent = nullptr);
    ~CourseDetailsView() override;

    QList<CourseOptionItem> getOptions(const client::PackageWithDetails& course) const override;
    bool detailsGroupVisible() const override { return true; }

    platform::ui::Button* detailsButton() const { return m_detailsButton; }
    platform::ui::Label* detailsInfo() const { return m_detailsInfo; }
    // The counts line of a course: lessons and flashcards with their plural endings.
    static QString countsText(quint32 sets, quint32 flashcards);

protected:
    void commitProperties(const client::PackageWithDetails& course) override;
    void updateDisplayList() override;
    void viewActivateHandler() override;
    void viewDeactivateHandler() override;

private:
    void showCourse();

    platform::ui::Button* m_detailsButton = nullptr;
    platform::ui::Label* m_detailsInfo = nullptr;
    QMetaObject::Connection m_buttonTap;
};

} // namespace app
