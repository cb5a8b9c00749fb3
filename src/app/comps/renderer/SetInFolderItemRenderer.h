#pragma once

#include "app/comps/renderer/LearnItemRenderer.h"
#include "client/model/Set.h"
#include "platform/logging/Logger.h"

namespace app {

// The row of one lesson in a folder's list: its short name, picture, progress and flashcard count.
// A tap on the learn button's zone sends "studyButtonSetLearn", any other tap "studyButtonSet".
class SetInFolderItemRenderer : public LearnItemRenderer {
    Q_OBJECT
public:
    explicit SetInFolderItemRenderer(QObject* parent = nullptr);

    // The lesson of an item; an item of another kind keeps the lesson shown before (logged).
    client::Set lessonOf(const QVariant& item) const;
    Parts partsOf(const QVariant& item) const override;
    void tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target) override;

private:
    mutable client::Set m_last;
    platform::LoggerPtr m_log;
};

// The row of one flashcard in a lesson's list, with a drag zone at its right end: a press there
// turns the list from scrolling to dragging until the next release; a tap elsewhere asks to edit.
class DraggableIconItemRenderer : public QuarnIconItemRenderer {
    Q_OBJECT
public:
    explicit DraggableIconItemRenderer(QObject* parent = nullptr);

    std::optional<qreal> dragWidth(const QVariant& item, QSize size) const;
    bool inDragZone(const QVariant& item, QSize size, QPoint at) const;
    void tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target) override;
};

} // namespace app
