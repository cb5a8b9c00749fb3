# Learning sessions without widgets: session state, settings of a session, sounds and prefetch.
list(APPEND APP_FOLDER_SOURCES
  learning/FlashcardSounds.cpp
  learning/FlashcardSounds.h
  learning/LearningSettings.cpp
  learning/LearningSettings.h
  learning/PictureMemory.cpp
  learning/PictureMemory.h
  learning/QuizViewData.cpp
  learning/QuizViewData.h
  learning/Random.cpp
  learning/Random.h
  learning/RoundSummaryViewData.cpp
  learning/RoundSummaryViewData.h
  learning/SoundPlayer.cpp
  learning/SoundPlayer.h)
