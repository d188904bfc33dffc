/*
 * Holds the engine-local game state and hands out its address.
 */
#include "game/state/game_manager.h"

platform::EngineLocal<GameManager> GameManager::instance;

GameManager* GameManager::Instance() { return &instance.get(); }
