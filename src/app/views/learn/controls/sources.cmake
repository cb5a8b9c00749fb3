# The answer controls of the learning modes, the flashcard face and the session progress bar.
list(APPEND APP_FOLDER_SOURCES
  views/learn/controls/ChooseIconItemRenderer.cpp
  views/learn/controls/ChooseIconItemRenderer.h
  views/learn/controls/ChooseQuizControls.cpp
  views/learn/controls/ChooseQuizControls.h
  views/learn/controls/LookingControls.cpp
  views/learn/controls/LookingControls.h
  views/learn/controls/ProgressBar.cpp
  views/learn/controls/ProgressBar.h
  views/learn/controls/Question.cpp
  views/learn/controls/Question.h
  views/learn/controls/QuestionComp.cpp
  views/learn/controls/QuestionComp.h
  views/learn/controls/QuestionSkin.cpp
  views/learn/controls/QuestionSkin.h
  views/learn/controls/QuizAnswerData.h
  views/learn/controls/QuizControls.cpp
  views/learn/controls/QuizControls.h
  views/learn/controls/QuizSessionInfo.h
  views/learn/controls/TextInputQuizControls.cpp
  views/learn/controls/TextInputQuizControls.h
  views/learn/controls/TrueFalseQuizControls.cpp
  views/learn/controls/TrueFalseQuizControls.h
)
