/*
 * Replaces picture maps in a parsed reply by single addresses, editing the tree where it stands.
 * The shape of the root picks the path: a list under "items" is handled course by course, while
 * another object counts as one course whose "sets" are its lessons. In a course the large picture
 * is chosen first, because the size found there is the upper limit for the small one.
 */
#include "client/api/internal/ReviveImages.h"

#include "client/utils/json/JsonConversions.h"
#include "client/utils/json/JsonTree.h"

#include <cmath>

namespace client {

namespace {

// The size a map key names; a key that is not a number counts as 0.
double sizeOf(QByteArrayView key) {
    // trunc passes NaN through, so the test after it still notices a key that is not a number.
    const double size = std::trunc(jsonconv::numberFromText(key));
    return std::isnan(size) ? 0.0 : size;
}

bool isText(const JsonNode* v) { return v && v->isString(); }

void reviveCourse(JsonTree& reply, JsonNode* course) {
    double best = 0;
    JsonNode* image = course->value("image");
    if (!isText(image)) {
        // The map is still read after it leaves the course, so its node has to outlive the
        // removal.
        course->remove("image");
        JsonNode* chosen = nullptr;
        if (image && image->isObject()) {
            for (const JsonNode::Member& entry : image->members()) {
                // With keys 100, 400 and 200, best goes from 0 to 100 to 400 and stays there. A
                // size of 0 is never chosen.
                const double size = sizeOf(entry.key());
                if (size > best) {
                    best = size;
                    chosen = entry.value;
                }
            }
        }
        if (chosen)
            course->insert(reply, "image", chosen);
    }
    JsonNode* small = course->value("smallImage");
    if (!isText(small)) {
        course->remove("smallImage");
        JsonNode* chosen = nullptr;
        if (small && small->isObject()) {
            for (const JsonNode::Member& entry : small->members()) {
                const double size = sizeOf(entry.key());
                // best comes in as the large size and shrinks with each hit: after a large 400,
                // the keys 200, 800 and 100 take 200, skip 800 and end at 100.
                if (size <= best) {
                    best = size;
                    chosen = entry.value;
                }
            }
        }
        if (chosen)
            course->insert(reply, "smallImage", chosen);
    }
}

void reviveLesson(JsonTree& reply, JsonNode* lesson) {
    JsonNode* image = lesson->value("image");
    if (isText(image))
        return;
    lesson->remove("image");
    // Start value and upper limit in one; of equal sizes the first stays.
    double best = 100000;
    JsonNode* chosen = nullptr;
    if (image && image->isObject()) {
        for (const JsonNode::Member& entry : image->members()) {
            const double size = sizeOf(entry.key());
            if (size < best) {
                best = size;
                chosen = entry.value;
            }
        }
    }
    if (chosen)
        lesson->insert(reply, "image", chosen);
}

} // namespace

void ReviveImages::revive(JsonTree& reply) const {
    JsonNode* root = reply.root();
    if (!root || !root->isObject())
        return;
    JsonNode* items = root->value("items");
    if (items && items->isArray()) {
        if (items->size() == 0)
            return;
        // The first course stands for the whole page: with a text picture there, no later course
        // is looked at.
        const JsonNode* first = items->at(0);
        if (first->isObject() && isText(first->value("image")))
            return;
        for (JsonNode* course : items->elements())
            if (course->isObject())
                reviveCourse(reply, course);
        return;
    }
    // This return skips the lessons as well.
    if (isText(root->value("image")))
        return;
    reviveCourse(reply, root);
    JsonNode* sets = root->value("sets");
    if (sets && sets->isArray())
        for (JsonNode* lesson : sets->elements())
            if (lesson->isObject())
                reviveLesson(reply, lesson);
}

} // namespace client
