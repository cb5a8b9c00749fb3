# The welcome, sign-in and registration screens, with their looks (account.qrc).
list(APPEND APP_FOLDER_SOURCES
  views/account/AccountForm.cpp
  views/account/AccountForm.h
  views/account/AccountViewParts.cpp
  views/account/AccountViewParts.h
  views/account/HomeView.cpp
  views/account/HomeView.h
  views/account/LogInUserView.cpp
  views/account/LogInUserView.h
  views/account/RegisterAccountViews.cpp
  views/account/RegisterAccountViews.h
  views/account/RegisterUserView.cpp
  views/account/RegisterUserView.h
  views/account/account.qrc)
