#pragma once

#include "app/comps/FormInputs.h"
#include "app/utils/Locale.h"

#include <QLineEdit>
#include <QTest>

// Learner input on screens under test, and the texts a learner reads.
namespace testsupport {

inline QString text(const char* key) { return app::Locale::getString(QString::fromLatin1(key)); }

// Replaces what an input holds by typing, as a learner does.
inline void type(app::QuarnTextInput* input, const QString& value) {
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), value);
}

inline void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

} // namespace testsupport
