#pragma once

#include "client/model/Package.h"

#include <QMetaType>
#include <memory>

namespace app {

// The navigation data of the course-details screen: the course shown, with its lessons.
class CourseDetailsViewData {
public:
    const client::PackageWithDetails& packageDetails() const { return m_package; }
    CourseDetailsViewData& withPackage(client::PackageWithDetails package) {
        m_package = std::move(package);
        return *this;
    }

private:
    client::PackageWithDetails m_package;
};

// One row of the option list: it joins a course and learns its flashcards of the day, or it
// learns a lesson directly. Each row sets exactly one of the two.
struct CourseOptionItem {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
public:
    QString label;
    qint64 enrolForPackageId = -1; // -1: joins nothing
    std::optional<client::Set> exampleSet;
    bool operator==(const CourseOptionItem& o) const {
        return label == o.label && enrolForPackageId == o.enrolForPackageId &&
               exampleSet.has_value() == o.exampleSet.has_value() && (!exampleSet || exampleSet->id == o.exampleSet->id);
    }
};

} // namespace app

Q_DECLARE_METATYPE(std::shared_ptr<app::CourseDetailsViewData>)
Q_DECLARE_METATYPE(app::CourseOptionItem)
