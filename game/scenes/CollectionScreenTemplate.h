#pragma once

class CanvasScreen;

// The collection screen's template for the meta scene's screen manager: every collectible car's
// card (name, tags, stars, level, might and picture, greyed with a lock while locked) in rows as
// wide as the page under the header bar, scrolling up and down; a tap on a card opens the
// vehicle screen on its car.
namespace CollectionScreenTemplate {

inline constexpr const char* HeaderKey = "Collection.Header";
inline constexpr const char* DescriptionKey = "Collection.Description";

// Makes the template (outside every scene) and returns its screen.
CanvasScreen* Build();

}  // namespace CollectionScreenTemplate
