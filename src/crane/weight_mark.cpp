/*
 * Each frame compares the container's weight class with the one last shown and swaps the bar
 * sprite only when they differ.
 */
#include "crane/weight_mark.h"

#include "crane/container.h"
#include "platform/render/sprite_renderer.h"

namespace qs {

void WeightMark::LateUpdate() {
  // Leaves shown_ untouched, so references set later still get their sprite.
  if (!container || !mark) return;
  const int weight = static_cast<int>(container->weight);
  if (weight == shown_) return;
  shown_ = weight;
  switch (container->weight) {
    case Container::Weight::Light: mark->sprite = light; break;
    case Container::Weight::Medium: mark->sprite = medium; break;
    case Container::Weight::Heavy: mark->sprite = heavy; break;
  }
}

}  // namespace qs
