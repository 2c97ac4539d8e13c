#pragma once
// The modes there are; each has its own file in app/modes/.
enum class ModeKind { Walk, Scene, Doors, Menu, Manual, Teleport, Shop, Slots, Pause, Defeat, Score, Replay, Settings };
