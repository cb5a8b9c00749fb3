#pragma once

#include "client/api/internal/IReviver.h"

namespace client {

// Courses and their lessons get pictures as maps of sizes to addresses; the model keeps one
// address per picture. A page of courses ("items"), or one course with its lessons ("sets"), is
// changed in place:
// - a course's "image" becomes the address of the largest size, and its "smallImage" the smallest
//   size that is not above that;
// - a lesson's "image" becomes the address of the smallest size below 100000.
// A reply whose (first) course has a text picture already is left as it is.
class ReviveImages : public IReviver {
public:
    void revive(JsonTree& reply) const override;
};

} // namespace client
