/*
 * Adds the kit's seven component types to the type registry under fixed names, each with the base
 * it is registered under: four directly under Component, Painter among them, and the three
 * painters that build on it under Painter.
 */
#include "kits/paint/RegisterPaint.h"

#include "engine/core/Reflect.h"
#include "kits/paint/PaintFade.h"
#include "kits/paint/Paintable.h"
#include "kits/paint/PaintableTexture.h"
#include "kits/paint/ParticlePainter.h"
#include "kits/paint/SegmentPainter.h"
#include "kits/paint/SpherePainter.h"

namespace kits::paint {

void registerPaint(eng::TypeRegistry& types) {
    types.add<Paintable, eng::Component>("Paintable");
    types.add<PaintableTexture, eng::Component>("PaintableTexture");
    types.add<PaintFade, eng::Component>("PaintFade");
    types.add<Painter, eng::Component>("Painter");
    types.add<SpherePainter, Painter>("SpherePainter");
    types.add<SegmentPainter, Painter>("SegmentPainter");
    types.add<ParticlePainter, Painter>("ParticlePainter");
}

}  // namespace kits::paint
