// The score card over the ending picture: the hero's final state. The game ends on it.
#include <string>

#include "game/game.h"

void Game::calcScore() {
  Player* p = player;
  settextstyle(int(16 * rate), 0, font);
  settextcolor(0);
  setbkmode(TRANSPARENT);
  cleardevice();
  cgList.draw(1, 0, 0, -1, false);
  uiList.draw(10, 115, 195, -1, false);

  // The green keys the hero carries tell how gently the tower treated him.
  dstring diff = p->gkey == 1 ? dstring("Easy", "简单") : p->gkey == 2 ? dstring("Normal", "普通") : dstring("Very Easy", "咸鱼");
  const std::string label = ds(diff);
  const std::string adm = std::to_string(p->calcAtk()) + "/" + std::to_string(p->calcDef()) + "/" +
                          std::to_string(p->calcMag());
  const std::string keys = std::to_string(p->ykey) + "/" + std::to_string(p->bkey) + "/" + std::to_string(p->rkey);
  drawText(135, 215, ds(dstring("Diff: " + label, "难度：" + label)));
  drawText(165, 215, ds(dstring("Hp: " + std::to_string(p->hp), "生命：" + std::to_string(p->hp))));
  drawText(195, 215, ds(dstring("A/D/M: " + adm, "攻/防/魔：" + adm)));
  drawText(225, 215, ds(dstring("Key Y/B/R: " + keys, "钥匙 黄/蓝/红：" + keys)));
  drawText(255, 215, ds(dstring("Ending: NE", "结局：NE")));
  drawText(285, 215, ds(dstring("Version: Beta v1.0", "版本：Beta v1.0")));
  FlushBatchDraw();

  // Stay on the card until the window is closed. Polling a key keeps the window answering
  // (closing it ends the process) and rests the processor while nothing happens.
  for (;;) {
    platform::keyHeld(platform::VK_ESCAPE);
    platform::Sleep(15);
  }
}
