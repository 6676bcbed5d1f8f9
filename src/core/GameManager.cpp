/*
 * Keeps the one session record in a function-local static, creates it when Instance() is first
 * called, and destroys it in ResetForTests(), which leaves earlier references dangling.
 */
#include "core/GameManager.h"

namespace pv {

std::unique_ptr<GameManager>& GameManager::slot() {
  static std::unique_ptr<GameManager> instance;
  return instance;
}

GameManager& GameManager::Instance() {
  auto& instance = slot();
  if (!instance) instance.reset(new GameManager());
  return *instance;
}

void GameManager::ResetForTests() {
  slot().reset();
}

}  // namespace pv
