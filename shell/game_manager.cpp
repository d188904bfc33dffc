/*
 * Holds the shared state; Instance returns its address, never null.
 */
#include "shell/game_manager.h"

platform::Global<GameManager> GameManager::instance;

GameManager* GameManager::Instance() { return &instance.get(); }
