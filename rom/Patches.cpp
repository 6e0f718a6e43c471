// Placeholder until the gameplay and cosmetic patches land.
#include "engine/Game.h"
namespace tessa {
void Game::applyPatch(const std::string&) {}
void Game::randomizePalettes() {}
void Game::patchTitle() {}
void Game::patchStatusBar() {}
void Game::patchRecoveryMultiplier() {}
void Game::patchDamageMultiplier() {}
void Game::patchStartingHealth() {}
} // namespace tessa
