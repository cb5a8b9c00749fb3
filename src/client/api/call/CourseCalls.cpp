/*
 * Binds the course commands to their result types, events and API methods. GetPackages and
 * GetPackageWithDetails also supply PACKAGE_IMAGES as the reviver, so the pictures of a list and
 * of a single course are handled alike. The values stored by the constructors are read only when
 * doCall runs.
 */
#include "client/api/call/CourseCalls.h"

#include "client/api/MiraboApi.h"
#include "client/api/internal/JSONUtil.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/Package.h"
#include "client/model/ResultLists.h"
#include "client/model/SmallResults.h"

namespace client {

GetPackages::GetPackages(quint32 limit, quint32 offset, QString imageSize, bool all)
    : AbstractGetList(QMetaType::fromType<Packages>(), resultEventClass<GetPackagesEvent>(), limit, offset,
                      JSONUtil::PACKAGE_IMAGES()),
      m_imageSize(std::move(imageSize)), m_all(all) {}

// The API takes m_all before the image size, the reverse of the constructor. Limit and offset are
// private to the base and come through its getters.
void GetPackages::doCall(MiraboApi& api) { api.getPackages(responder(), limit(), offset(), m_all, m_imageSize); }

// The reviver comes first and the transformer second, the order that JsonCommand expects.
GetPackageWithDetails::GetPackageWithDetails(quint32 id, QString imageSize)
    : JsonCommand(QMetaType::fromType<PackageWithDetails>(), resultEventClass<GetPackageWithDetailsEvent>(),
                  JSONUtil::PACKAGE_IMAGES(), JSONUtil::PRIVATE_FILTER()),
      m_id(id), m_imageSize(std::move(imageSize)) {}

void GetPackageWithDetails::doCall(MiraboApi& api) { api.getPackageDetails(responder(), m_id, m_imageSize); }

GetPackageProposals::GetPackageProposals(quint32 limit, quint32 offset, QString imageSize)
    : AbstractGetList(QMetaType::fromType<Packages>(), resultEventClass<GetPackageProposalsEvent>(), limit, offset),
      m_imageSize(std::move(imageSize)) {}

void GetPackageProposals::doCall(MiraboApi& api) {
    api.getPackageProposals(responder(), limit(), offset(), m_imageSize);
}

EnrolForPackage::EnrolForPackage(quint32 packageId)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<EnrolForPackageEvent>()), m_packageId(packageId) {}

// The id in the answer is read as an Id object; the course to join is named by m_packageId alone.
void EnrolForPackage::doCall(MiraboApi& api) { api.enrolForPackage(responder(), m_packageId); }

} // namespace client
