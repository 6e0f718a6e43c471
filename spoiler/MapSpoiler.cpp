// Placeholder until the spoiler map lands.
#include "engine/Game.h"
namespace tessa {
std::string Game::generateMapSpoilerText() const { return {}; }
void Game::generateMapSpoiler(const std::filesystem::path&) {}
} // namespace tessa
