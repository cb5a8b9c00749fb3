#pragma once

#include "app/views/MiraboViewBase.h"
#include "app/views/courses/CourseDetailsViewData.h"

#include <QList>

namespace platform::ui {
class Group;
class Label;
class Picture;
class RichText;
class Scroller;
} // namespace platform::ui

namespace app {

// One course: its name, its description as rich text, its picture and a list of options, and
// what the options do (join and learn the day's flashcards, or learn a sample lesson). A deriving
// screen supplies the options and may show a group of details.
class CourseDetailsBaseView : public MiraboViewBase {
    Q_OBJECT
public:
    explicit CourseDetailsBaseView(QWidget* parent = nullptr);
    ~CourseDetailsBaseView() override;

    std::shared_ptr<CourseDetailsViewData> viewData() const;
    virtual QList<CourseOptionItem> getOptions(const client::PackageWithDetails& course) const;
    virtual bool detailsGroupVisible() const { return false; }

    platform::ui::Label* packageNameLabel() const { return m_nameLabel; }
    platform::ui::RichText* description() const { return m_description; }
    platform::ui::Picture* picture() const { return m_picture; }
    platform::ui::Group* optionsList() const { return m_options; }
    platform::ui::Group* mainGroup() const { return m_mainGroup; }
    platform::ui::Group* innerGroup() const { return m_innerGroup; }
    platform::ui::Group* detailsGroup() const { return m_detailsGroup; }
    QList<CourseOptionItem> shownOptions() const { return m_shownOptions; }
    bool isLandscape() const { return m_landscape; }
    // The id of the course whose session the join option starts; -1 before the first filling.
    qint64 courseId() const { return m_courseId; }

protected:
    // A text of the screen's font and styles, neither editable nor selectable.
    platform::ui::Label* createText(const QString& styleName) const;
    // Fills the parts from the navigation data; a deriving screen adds its own.
    virtual void commitProperties(const client::PackageWithDetails& course);
    // Places the picture for the current state; a deriving screen sizes its parts after it.
    virtual void updateDisplayList();
    virtual void viewActivateHandler() {}
    virtual void viewDeactivateHandler() {}

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void activated() override;
    void deactivated() override;

private:
    void initPackage(const client::PackageWithDetails& course);
    void optionTapped(const CourseOptionItem& option);
    void joinAndLearn(qint64 packageId);
    void learnSample(const client::Set& lesson);

    platform::ui::Scroller* m_scroller = nullptr;
    QWidget* m_content = nullptr;
    platform::ui::Group* m_mainGroup = nullptr;
    platform::ui::Group* m_innerGroup = nullptr;
    platform::ui::Label* m_nameLabel = nullptr;
    platform::ui::Group* m_descrGroup = nullptr;
    platform::ui::RichText* m_description = nullptr;
    platform::ui::Group* m_detailsGroup = nullptr;
    platform::ui::Group* m_options = nullptr;
    platform::ui::Picture* m_picture = nullptr;
    QList<CourseOptionItem> m_shownOptions;
    qint64 m_courseId = -1;
    bool m_added = false;
    bool m_landscape = false;

    friend class CourseDetailsView;
};

} // namespace app
