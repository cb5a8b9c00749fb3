#pragma once

#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/views/MiraboViewBase.h"

#include <memory>

namespace app {

class EmptyAwareList;

// The course row: the dispatching icon row, with the placeholder kept for a course that has no
// list picture at all.
class CourseItemRenderer : public QuarnDispatchingIconItemRenderer {
    Q_OBJECT
public:
    using QuarnDispatchingIconItemRenderer::QuarnDispatchingIconItemRenderer;
    // A course row: the name in blue beside the list picture (80 dp wide, letterboxed), no label.
    static std::unique_ptr<CourseItemRenderer> create();
};

// The courses the service offers, one row each; a tap opens the course's details.
class BrowseCoursesView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit BrowseCoursesView(QWidget* parent = nullptr);
    ~BrowseCoursesView() override;

    EmptyAwareList* itemsGroup() const { return m_list; }
    // The row factory of every course list.
    static CourseItemRenderer& coursesRenderer();
    // The picture sizes asked for: the list size, a comma, the full size.
    static QString imageSizes();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadCourses();
    void openCourse(const QVariant& item);

    EmptyAwareList* m_list = nullptr;
    bool m_added = false;
};

} // namespace app
