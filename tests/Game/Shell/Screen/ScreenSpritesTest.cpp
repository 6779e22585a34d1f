// Screen sprites and their holder: hot points, the view a sprite is placed
// in (the camera being rendered, or the whole screen once a frame), frames
// and their textures, and the holder's camera filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/DrawStats.h"
#include "Game/Shell/Screen/ScreenSpriteHolder.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "ScreenTestSupport.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"

using ScreenTest::Drawn;

namespace {

class ScreenSprites : public ::testing::Test {
protected:
    void SetUp() override
    {
        level = rig.PushLevel();
        // The reference to the array's slot lets the loop fill cameras itself; each camera joins
        // the level both as an actor and in its list of cameras.
        for (Camera*& camera : cameras) {
            camera = new Camera("view", "Camera", "");
            level->AddActor(camera, nullptr);
            level->AddCamera(camera);
        }
        // Split screen: camera 0 the left half, camera 1 the right half.
        cameras[0]->view.SetViewport(0, 0, 320, 480);
        // The last two arguments are the right and bottom edges, not a size: this view is 640 -
        // 320 = 320 pixels wide.
        cameras[1]->view.SetViewport(320, 0, 640, 480);
        // Four bytes are enough, because the rig's image double reports 64 x 32 whatever the file
        // holds.
        picture = rig.dir.Write("picture.dds", std::string("DDS "));
    }
    // As the level renders with the camera: the engine's camera is its view.
    void Rendering(Camera* camera)
    {
        // A draw depends on the level's current camera as well as on the engine's view, so both
        // change together. With null the engine simply keeps the view it had last.
        g_game->currentLevel = level;
        level->currentCamera = camera;
        if (camera)
            rig.engine->SetCamera(camera->view);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so g_game and level are still there;
        // the rig's destructor deletes the game afterwards, with no level marked as rendering.
        g_game->currentLevel = nullptr;
        level->currentCamera = nullptr;
    }

    ScreenTest::Rig rig;
    Level* level = nullptr;
    Camera* cameras[2] = {};
    std::string picture;
};

TEST_F(ScreenSprites, HotPointsPlaceThePictureAroundItsPosition)
{
    // Hot points count row by row, three to a row: column point % 3 moves the picture left by 0,
    // half or all of its width, and row point / 3 moves it up likewise. Point 5 is column 2, row
    // 1, so a 10 x 20 picture shifts by (-10, -10).
    const float expected[9][2] = {{0, 0},      {-0.5f, 0},    {-1, 0},    {0, -0.5f}, {-0.5f, -0.5f},
                                  {-1, -0.5f}, {0, -1},       {-0.5f, -1}, {-1, -1}};
    for (int32_t point = 0; point < 9; ++point) {
        // Starting at 1 shows that the function writes the 0 of point 0 rather than leaving the
        // variable alone.
        float dx = 1, dy = 1;
        CScreenSprite::ComputePosition(point, 10.0f, 20.0f, &dx, &dy);
        EXPECT_EQ(dx, expected[point][0] * 10.0f) << point;
        EXPECT_EQ(dy, expected[point][1] * 20.0f) << point;
    }
    rig.backend->ClearStdout();
    float dx, dy;
    // On the headless backend the fatal error arrives as an exception instead of ending the
    // process, which lets the test read the message afterwards.
    EXPECT_THROW(CScreenSprite::ComputePosition(9, 1.0f, 1.0f, &dx, &dy), Platform::HeadlessExit);
    EXPECT_NE(rig.backend->Stdout().find("CScreenSprite::ComputePosition... hotPoint == '9'???"), std::string::npos);
    EXPECT_THROW(CScreenSprite::ComputePosition(-1, 1.0f, 1.0f, &dx, &dy), Platform::HeadlessExit);
}

TEST_F(ScreenSprites, AViewRelativeSpriteCentresInTheViewBeingRendered)
{
    CScreenSprite sprite(1);
    ASSERT_TRUE(sprite.SetTexture(0, picture.c_str()));
    EXPECT_EQ(sprite.GetFrame(0).width, 64);
    EXPECT_EQ(sprite.GetFrame(0).height, 32);
    // Needed because a new sprite has frame -1, which draws nothing.
    sprite.currentFrame = 0;
    sprite.hotPoint = CScreenSprite::kCentre;
    sprite.SetPosition(0.5f, 0.5f);
    sprite.SetAlpha(0.5f);
    Rendering(cameras[1]);
    sprite.Draw();
    Rendering(cameras[0]);
    sprite.Draw();
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 2u);
    // The strip's first corner is the top left: (320 + 160 - 32, 240 - 16), then (160 - 32, 224).
    EXPECT_EQ(drawn[0].X(0), 448.0f);
    EXPECT_EQ(drawn[0].Y(0), 224.0f);
    EXPECT_EQ(drawn[0].X(3), 512.0f);
    EXPECT_EQ(drawn[1].X(0), 128.0f);
    EXPECT_EQ(drawn[0].mode, CScreenSprite::kSpriteMode);
    // 0.5 x 255 = 127.5 is cut, not rounded, to 127 = 0x7F in the top byte.
    EXPECT_EQ(drawn[0].colours[0], 0x7FFFFFFFu) << "white, alpha 0.5 x 255";
    EXPECT_EQ(drawn[0].viewport.X, 320u) << "the camera's own view";
    EXPECT_EQ(rig.draw->Mode(), CScreenSprite::kRestoredMode);
    // Not visible: nothing; DrawWithAlpha draws anyway.
    sprite.visible = 0;
    sprite.Draw();
    EXPECT_TRUE(rig.Take().empty());
    sprite.DrawWithAlpha(1.0f);
    EXPECT_EQ(rig.Take().size(), 1u);
}

TEST_F(ScreenSprites, AScreenRelativeSpriteDrawsOnceAFrameOverTheWholeScreen)
{
    CScreenSprite sprite(1);
    sprite.SetTexture(0, picture.c_str());
    sprite.currentFrame = 0;
    sprite.viewRelative = 0;
    sprite.SetPositionAndScale(0.5f, 0.25f, 2.0f, 1.0f);
    // The level draws its cameras from the last to the first: camera 0 last.
    const int32_t primitives = DrawStats::counters[2];
    // Not the last view of the frame, so the sprite holds back; drawing in both would show it
    // twice.
    Rendering(cameras[1]);
    sprite.Draw();
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(DrawStats::counters[2], primitives) << "nothing drawn, nothing counted";
    Rendering(cameras[0]);
    sprite.Draw();
    EXPECT_EQ(DrawStats::counters[2], primitives + 2) << "two triangles a picture";
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u);
    // The hot point is still 0, the top left, so the corner is the position itself: 0.5 x 640 and
    // 0.25 x 480. The right edge is 320 + 64 x 2.
    EXPECT_EQ(drawn[0].X(0), 320.0f);
    EXPECT_EQ(drawn[0].Y(0), 120.0f);
    EXPECT_EQ(drawn[0].X(3), 448.0f) << "128 pixels wide at scale 2";
    EXPECT_EQ(drawn[0].viewport.Width, 640u);
    EXPECT_EQ(rig.engine->Viewport().Width, 320u) << "the camera's view is the engine's again";
    // Without a camera (a level without one, or the loading screen): the whole screen.
    Rendering(nullptr);
    sprite.Draw();
    ASSERT_EQ(rig.Take().size(), 1u);
}

TEST_F(ScreenSprites, FramesAndTheirTextures)
{
    CScreenSprite sprite(2);
    EXPECT_EQ(sprite.currentFrame, -1);
    // A new sprite: top-left hot point at (0, 0), full size, shown, opaque,
    // the whole texture, placed in the view being rendered; frames empty.
    EXPECT_EQ(sprite.hotPoint, 0);
    EXPECT_EQ(sprite.x, 0.0f);
    EXPECT_EQ(sprite.y, 0.0f);
    EXPECT_EQ(sprite.scaleX, 1.0f);
    EXPECT_EQ(sprite.scaleY, 1.0f);
    EXPECT_EQ(sprite.visible, 1);
    EXPECT_EQ(sprite.alpha, 1.0f);
    EXPECT_EQ(sprite.viewRelative, 1);
    EXPECT_EQ(sprite.leftU, 0.0f);
    EXPECT_EQ(sprite.topV, 0.0f);
    EXPECT_EQ(sprite.rightU, 1.0f);
    EXPECT_EQ(sprite.bottomV, 1.0f);
    ASSERT_EQ(sprite.GetFrameCount(), 2);
    for (int32_t f = 0; f < 2; ++f) {
        EXPECT_EQ(sprite.GetFrame(f).texture, -1);
        EXPECT_EQ(sprite.GetFrame(f).width, 0);
        EXPECT_EQ(sprite.GetFrame(f).height, 0);
    }
    // With two frames only indices 0 and 1 are valid; others are refused with false and leave the
    // frames as they were.
    EXPECT_FALSE(sprite.SetTexture(5, picture.c_str()));
    EXPECT_FALSE(sprite.SetTexture(-1, picture.c_str()));
    EXPECT_EQ(sprite.GetFrame(1).texture, -1) << "nothing changed";
    ASSERT_TRUE(sprite.SetTexture(1, picture.c_str()));
    const int32_t first = sprite.GetFrame(1).texture;
    // The same file again: the new reference comes first, so the texture stays.
    ASSERT_TRUE(sprite.SetTexture(1, picture.c_str()));
    // Purging drops the first material, whose reference the second SetTexture gave up. Both
    // materials used one texture, so the count stays 1 and the frame now holds another handle.
    rig.materials->PurgeReleasedMaterials(2);
    EXPECT_EQ(rig.materials->GetMaterial(first), nullptr);
    EXPECT_NE(rig.materials->GetMaterial(sprite.GetFrame(1).texture), nullptr);
    EXPECT_EQ(rig.materials->TextureCount(), 1);
    // Three empty frames go in before frame 0, so the old frame 1 with its texture is now 1 + 3 =
    // 4, and frame 0 has no texture.
    sprite.InsertFrames(0, 3);
    EXPECT_EQ(sprite.GetFrameCount(), 5);
    EXPECT_NE(sprite.GetFrame(4).texture, -1) << "frames after the insertion move along";
    // A frame without a texture, or -1, draws nothing.
    Rendering(nullptr);
    sprite.currentFrame = 0;
    sprite.Draw();
    sprite.currentFrame = -1;
    sprite.Draw();
    EXPECT_TRUE(rig.Take().empty());
}

TEST_F(ScreenSprites, TheHolderDrawsItsSpritesOnlyInItsCamerasView)
{
    ScreenSpriteHolder* holder = new ScreenSpriteHolder(cameras[1]);
    // The holder is an actor on the heap that joins the level here, and the test ends it with
    // Destroy instead of delete.
    Level::AddAndInitialiseActor(level, holder, nullptr);
    EXPECT_EQ(holder->drawLayer, 113);
    EXPECT_EQ(holder->timeClass, 2) << "the level's unscaled time";
    struct Counting : CScreenSprite {
        Counting() : CScreenSprite(1) {}
        // Adds up the time passed on and calls no base version, so each sum shows exactly what the
        // holder handed over.
        void Update(float dt) override { updated += dt; }
        float updated = 0.0f;
    } a, b;
    for (Counting* sprite : {&a, &b}) {
        sprite->SetTexture(0, picture.c_str());
        sprite->currentFrame = 0;
        holder->AddSprite(sprite);
    }
    holder->AddSprite(nullptr);
    EXPECT_EQ(holder->GetSpriteCount(), 2);
    holder->Update(0.25f);
    EXPECT_EQ(a.updated, 0.25f);
    EXPECT_EQ(b.updated, 0.25f);
    Rendering(cameras[0]);
    holder->Draw();
    EXPECT_TRUE(rig.Take().empty()) << "camera A's filter, camera B rendering";
    Rendering(cameras[1]);
    holder->Draw();
    EXPECT_EQ(rig.Take().size(), 2u);
    holder->SetViewFilter(nullptr);
    Rendering(cameras[0]);
    // The second removal finds nothing and returns false. Only b is left, which gives one draw in
    // camera 0's view now that the filter is gone.
    EXPECT_TRUE(holder->RemoveSprite(&a));
    EXPECT_FALSE(holder->RemoveSprite(&a));
    holder->Draw();
    EXPECT_EQ(rig.Take().size(), 1u) << "every view without a filter; a removed sprite stays its owner's";
    holder->Destroy();
}

TEST_F(ScreenSprites, AHolderDrawsItsSpritesAsOneRunOfTheSamePictures)
{
    // In the view, over the whole screen twice, in the view again.
    CScreenSprite sprites[4] = {CScreenSprite(1), CScreenSprite(1), CScreenSprite(1), CScreenSprite(1)};
    for (int32_t i = 0; i < 4; ++i) {
        sprites[i].SetTexture(0, picture.c_str());
        sprites[i].currentFrame = 0;
        sprites[i].SetPosition(0.25f * float(i), 0.5f);
        // The order is view, screen, screen, view, so a run has two changes of viewport to make,
        // while sprites drawn alone need a pair for each of the middle two.
        sprites[i].viewRelative = i == 1 || i == 2 ? 0 : 1;
    }
    // Camera 0 renders last: the screen-relative sprites draw in its view.
    Rendering(cameras[0]);
    // Both counters scan the device's log anew on every call, so clearing calls restarts them.
    const auto modeChanges = [&] { return rig.device->CallsStartingWith("Device.SetRenderState(137,"); };
    const auto viewportChanges = [&] { return rig.device->CallsStartingWith("Device.SetViewport("); };
    rig.device->calls.clear();
    for (CScreenSprite& sprite : sprites)
        sprite.Draw();
    const std::vector<Drawn> alone = rig.Take();
    EXPECT_EQ(modeChanges(), 8u) << "the sprite's mode and back, for each";
    EXPECT_EQ(viewportChanges(), 4u) << "the whole screen and back, for each screen-relative one";

    ScreenSpriteHolder* holder = new ScreenSpriteHolder(cameras[0]);
    Level::AddAndInitialiseActor(level, holder, nullptr);
    for (CScreenSprite& sprite : sprites)
        holder->AddSprite(&sprite);
    rig.device->calls.clear();
    holder->Draw();
    const std::vector<Drawn> run = rig.Take();
    EXPECT_EQ(modeChanges(), 2u) << "once in, once out";
    EXPECT_EQ(viewportChanges(), 2u) << "the whole screen, then the view again for the last sprite";
    ASSERT_EQ(run.size(), alone.size());
    ASSERT_EQ(run.size(), 4u);
    // Drawing as a run may save state changes but must not alter the outcome: each sprite is
    // compared with its draw on its own, down to the device states in force.
    for (size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run[i].xy, alone[i].xy) << i;
        EXPECT_EQ(run[i].uv, alone[i].uv) << i;
        EXPECT_EQ(run[i].colours, alone[i].colours) << i;
        EXPECT_EQ(run[i].mode, alone[i].mode) << i;
        EXPECT_EQ(run[i].viewport.Width, alone[i].viewport.Width) << i;
        EXPECT_EQ(run[i].states, alone[i].states) << "every device state at sprite " << i;
    }
    EXPECT_EQ(run[1].viewport.Width, 640u);
    EXPECT_EQ(rig.engine->Viewport().Width, 320u) << "the camera's view is the engine's again";
    EXPECT_EQ(rig.draw->Mode(), CScreenSprite::kRestoredMode);

    // Ending on a screen-relative sprite: the run gives the view back at its end.
    EXPECT_TRUE(holder->RemoveSprite(&sprites[3]));
    holder->Draw();
    EXPECT_EQ(rig.Take().size(), 3u);
    EXPECT_EQ(rig.engine->Viewport().Width, 320u);
    EXPECT_EQ(rig.draw->Mode(), CScreenSprite::kRestoredMode);
    // The sprites are locals of this test, so the holder lets go of them before they disappear.
    // Sprite 3 is already out, and removing it again only returns false.
    for (CScreenSprite& sprite : sprites)
        holder->RemoveSprite(&sprite);
    holder->Destroy();
}

} // namespace
