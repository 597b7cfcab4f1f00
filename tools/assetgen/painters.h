// painters.h -- the frame painters of every picture in the data folder, one per image file
#pragma once

#include "tools/assetgen/canvas.h"

// ---- the game's own pictures -----------------------------------------------------------------------------------
void PaintGameSprite(int frame, Canvas& canvas);   // "gfx": border piece, player, shot, bonus, seven enemy kinds
void PaintTitleLayer(int frame, Canvas& canvas);   // "menu": three title pieces sliding in, and their composite
void PaintGameLogo(int frame, Canvas& canvas);     // "logo": the word "Glimmerdeck"

// ---- shared interface pictures ---------------------------------------------------------------------------------
void PaintMakerLogo(int frame, Canvas& canvas);       // "TRUVLogo": the loading-screen emblem
void PaintFilledParticle(int frame, Canvas& canvas);  // "part-shapefull"
void PaintOutlineParticle(int frame, Canvas& canvas); // "parts_shape"
void PaintSmokeParticle(int frame, Canvas& canvas);   // "parts_smoke"
void PaintClusterParticle(int frame, Canvas& canvas); // "parts_cluster"
void PaintStarParticle(int frame, Canvas& canvas);    // "parts_stars"
void PaintPadButton(int frame, Canvas& canvas);       // "Buttons"
void PaintInterfaceIcon(int frame, Canvas& canvas);   // "icons"
void PaintRing(int frame, Canvas& canvas);            // "circle"
void PaintOptionIcon(int frame, Canvas& canvas);      // "options"
void PaintScorePanel(int frame, Canvas& canvas);      // "scoreboard"
void PaintNestLight(int frame, Canvas& canvas);       // "light"
