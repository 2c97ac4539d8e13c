// Things the hero collects or opens by walking into them: gems, potions, keys, doors and buttons.
#include "game/game.h"
#include "platform/input.h"
#include "world/block.h"

// The tile type packs two values: tp / 3 picks the colour and tp % 3 the size, so tp 7 gives col 2
// and lvl 1, which later adds 15 magic defence.
BlockGem::BlockGem(int _xpos, int _ypos, int _fpos, int _tp)
    : Block(_xpos, _ypos, _fpos, 2, 2), col(_tp / 3), lvl(_tp % 3) {
  tp = _tp;
  transp = true;
}

int BlockGem::encounter(Game* game) {
  Player* p = game->player;
  static const int small[3] = {1, 3, 5};
  static const int magic[3] = {5, 15, 25};
  // In C++ a negative tp leaves a negative remainder, such as -1 % 3 == -1, so any size outside
  // 0-2 falls back to the smallest gem rather than reading outside the tables.
  int size = lvl >= 0 && lvl <= 2 ? lvl : 0;
  switch (col) {
    case 0:
      p->atk = addSat(p->atk, small[size]);
      game->info = game->ds(dstring("Attack Point improved!", "获得了攻击觉醒石，攻击提升！"));
      break;
    case 1:
      p->def = addSat(p->def, small[size]);
      game->info = game->ds(dstring("Defence Point improved!", "获得了防御觉醒石，防御提升！"));
      break;
    case 2:
      p->mag = addSat(p->mag, magic[size]);
      game->info = game->ds(dstring("Magic Defence Point improved!", "获得了生命觉醒石，魔防提升！"));
      break;
    case 3:
      // A colour-3 gem gives one, two or three levels by size, and each level adds 3 Atk, 3 Def
      // and 500 Hp through lvlup.
      p->lvlup(size + 1);
      game->info = game->ds(dstring("Level up!", "获得了梦幻觉醒石，等级提升！"));
      break;
    default:
      // Every other colour, whether from tp 12 and up or from a negative tp such as -4, gives five
      // levels at once.
      p->lvlup(5);
      game->info = game->ds(dstring("Level up!", "获得了传说觉醒石，等级大幅度提升！"));
      break;
  }
  leaveFloor(game, this);
  return 1;
}

BlockHp::BlockHp(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 3, 2) {
  tp = _tp;
  transp = true;
}

int BlockHp::encounter(Game* game) {
  // Types 0, 1 and 2 restore 200, 500 and 1500; any other type, including a negative one, restores
  // 3000.
  int gain = tp == 0 ? 200 : tp == 1 ? 500 : tp == 2 ? 1500 : 3000;
  game->player->hp = addSat(game->player->hp, gain);
  leaveFloor(game, this);
  game->info = game->ds(dstring("Hp Recovered!", "获得了生命结晶，回复生命！"));
  return 1;
}

BlockKey::BlockKey(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 4, 2) {
  tp = _tp;
  transp = true;
}

int BlockKey::encounter(Game* game) {
  Player* p = game->player;
  // Types 0-2 are yellow, blue and red; any other value adds a green key.
  switch (tp) {
    case 0:
      p->ykey = addSat(p->ykey, 1);
      game->info = game->ds(dstring("You get a Yellow Key!", "获得了黄钥匙"));
      break;
    case 1:
      p->bkey = addSat(p->bkey, 1);
      game->info = game->ds(dstring("You get a Blue Key!", "获得了蓝钥匙"));
      break;
    case 2:
      p->rkey = addSat(p->rkey, 1);
      game->info = game->ds(dstring("You get a Red Key!", "获得了红钥匙"));
      break;
    default:
      p->gkey = addSat(p->gkey, 1);
      game->info = game->ds(dstring("You get a Green Key!", "获得了绿钥匙"));
      break;
  }
  leaveFloor(game, this);
  return 1;
}

// The block id does two jobs: it is the image drawn from blockList, and in encounter it chooses
// which key opens the door.
BlockDoor::BlockDoor(int _xpos, int _ypos, int _fpos, int _id) : Block(_xpos, _ypos, _fpos, _id, 3), frame(0) {
  transp = true;
}

void BlockDoor::draw(Game* game) {
  game->blockList.drawBlock(0, xpos, ypos, 0, false);
  game->blockList.drawBlock(id, xpos, ypos, frame, false);
}

int BlockDoor::encounter(Game* game) {
  Player* p = game->player;
  int* key = nullptr;
  dstring message;
  switch (id) {
    case 5: key = &p->ykey, message = dstring("You opened a Yellow Door.", "你打开了一扇黄门。"); break;
    case 6: key = &p->bkey, message = dstring("You opened a Blue Door.", "你打开了一扇蓝门。"); break;
    case 7: key = &p->rkey, message = dstring("You opened a Red Door.", "你打开了一扇红门。"); break;
    case 8: key = &p->gkey, message = dstring("You opened a Green Door.", "你打开了一扇绿门。"); break;
    default: return 0;  // gates that only the floor scripts open
  }
  // The pointer names the key count that matches the door's colour, so one check and one decrement
  // cover all four doors.
  if (*key < 1) return 0;  // no key: the door stays shut, silently
  *key -= 1;
  // The opening frames are played while the door is still on the floor, before leaveFloor removes
  // it.
  animate(game, 0);
  leaveFloor(game, this);
  game->info = game->ds(message);
  // The hero stays where he is this turn; the next step walks through.
  return 0;
}

void BlockDoor::animate(Game* game, int x) {
  // An x of 0 opens the door and steps frame through 1, 2, 3; any other x starts at 3 and steps 2,
  // 1, 0, with a redraw and a pause of 50 after each step.
  frame = x == 0 ? 0 : 3;
  for (int k = 0; k < 3; k++) {
    frame += x == 0 ? 1 : -1;
    game->refresh();
    platform::Sleep(50);
  }
}

BlockButton::BlockButton(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 12, 1) {
  tp = _tp;
  transp = true;
}

// The button answers 1 but is not removed, so it stays on the floor after being stepped on.
int BlockButton::encounter(Game* game) {
  game->info = game->ds(dstring("You pushed a button.", "你踩到了一个按钮。"));
  return 1;
}

void BlockButton::special(Game* game, int arg) {
  // A pressed button stays pressed, because only tp 0 is changed and calling this again has no
  // effect.
  if (tp == 0) tp = 1;
}
