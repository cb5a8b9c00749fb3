# The learning screens: the quiz screen, the five mode screens and the round summary.
list(APPEND APP_FOLDER_SOURCES
  views/learn/LearnModeSelectionEvent.h
  views/learn/LearnStyles.cpp
  views/learn/LearnStyles.h
  views/learn/QuizViewBase.cpp
  views/learn/QuizViewBase.h
  views/learn/QuizViews.cpp
  views/learn/QuizViews.h
  views/learn/RegisterLearnViews.cpp
  views/learn/RegisterLearnViews.h
  views/learn/RoundSummaryView.cpp
  views/learn/RoundSummaryView.h)
