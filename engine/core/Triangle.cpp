/*
 * Classifies a point against a triangle with six dot products, trying corners a and b, edge ab,
 * corner c, then the other two edges, and falls through to the inside.
 */
#include "engine/core/Triangle.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace eng {

glm::vec3 nearestWeights(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                         const glm::vec3& c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return {1, 0, 0};
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return {0, 1, 0};
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        // d1 - d3 equals the squared length of ab, so d1 = 1 and d3 = -3 give v = 0.25: a quarter
        // of the way from a to b.
        const float v = d1 / (d1 - d3);
        return {1 - v, v, 0};
    }
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return {0, 0, 1};
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        const float w = d2 / (d2 - d6);
        return {1 - w, 0, w};
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return {0, 1 - w, w};
    }
    const float sum = va + vb + vc;
    // Written as a negated test so that a NaN sum ends here too.
    if (!(std::abs(sum) > 0.0f)) return {1, 0, 0};  // a triangle with no area
    const float v = vb / sum, w = vc / sum;
    return {1 - v - w, v, w};
}

}  // namespace eng
