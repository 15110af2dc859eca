// The application object: the entry points the program calls around the frame loop.
//
// How the player moves from screen to screen (the trigger lives in the source screen):
//
//   from                     to                         trigger                      change
//   launch                   Policy                     launch finished              first scene
//   Policy                   Splash                     0.4 s after its entry        runScene
//   Splash                   MainMenu                   5 s after it was built + 1 s runScene
//   MainMenu                 GamePlaySceneSelection     play button                  runScene
//   MainMenu                 the store (outside)        more-fun button              -
//   GamePlaySceneSelection   level i + 1                level button i (0 to 9)      runScene
//   GamePlaySceneSelection   MainMenu                   home                         runScene
//   any level                GamePlaySceneSelection     HUD home runWithInterScene level 1 to 9
//   next level                 HUD next                     runWithInterScene level 10
//   GamePlaySceneSnapShot      camera, after a capture      0.8 s fade levels 1, 2, 4, 7, 8, 9
//   LevelUp overlay            level end                    overlay, z 20 LevelUp
//   GamePlaySceneSelection     home                         runScene LevelUp                  same
//   level / level n + 1   refresh / next               runScene GamePlaySceneSnapShot    MainMenu
//   home                         runScene
//
// Levels are numbered by app/LevelOrder.h; the stored keys are in app/Keys.h.
#pragma once

class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();

    // Before the view exists: the rendering surface the game asks for.
    void initGLContextAttrs();
    // Launching has finished: configure the view and start the first scene. False stops the
    // program.
    bool applicationDidFinishLaunching();
    // Background and foreground only stop and restart the frame loop; music is left alone.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
