# Lesson editing: the lesson form, the flashcard form and the flashcard list.
list(APPEND APP_FOLDER_SOURCES
  views/edit/AddQuizView.cpp
  views/edit/AddQuizView.h
  views/edit/AddSetView.cpp
  views/edit/AddSetView.h
  views/edit/EditParts.cpp
  views/edit/EditParts.h
  views/edit/ListSetView.cpp
  views/edit/ListSetView.h
  views/edit/RegisterEditViews.cpp
  views/edit/RegisterEditViews.h
  views/edit/ReorderRule.cpp
  views/edit/ReorderRule.h)
