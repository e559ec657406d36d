/*
 * Checks which plan a capture kind and the settings lead to, and which aspect the thumbnail gets.
 * Whole plans are compared, so a field that a row leaves out must hold its default.
 */
#include <gtest/gtest.h>

#include "actions/delivery_plan.h"

namespace plavo_lib::actions {
namespace {

using settings::AreaOpens;

TEST(PlanDelivery, KindAndAfterCaptureDecideCopySaveWindowAndNotices) {
  struct Row {
    CaptureKind kind;
    settings::AfterCapture after;
    AreaOpens opens;
    DeliveryPlan plan;
  };
  // The plan reads copy, save, window, notice of saving, notice of copying. The rows hold these
  // rules: only an area capture with show on can go to the thumbnail, an external image goes to
  // the editor whatever the settings say and is neither copied nor saved, and notices come only
  // where no window is shown.
  const Row rows[] = {
      {CaptureKind::Fullscreen, {true, true, true}, AreaOpens::Editor, {true, true, ShowIn::Editor, false, false}},
      {CaptureKind::Fullscreen, {true, false, false}, AreaOpens::Thumbnail, {false, false, ShowIn::Editor}},
      {CaptureKind::Window, {true, false, false}, AreaOpens::Thumbnail, {false, false, ShowIn::Editor}},
      {CaptureKind::Area, {true, true, false}, AreaOpens::Thumbnail, {true, false, ShowIn::Thumbnail}},
      {CaptureKind::Area, {true, false, false}, AreaOpens::Editor, {false, false, ShowIn::Editor}},
      {CaptureKind::Area, {false, true, false}, AreaOpens::Thumbnail, {true, false, ShowIn::None, false, true}},
      {CaptureKind::Window, {false, false, true}, AreaOpens::Editor, {false, true, ShowIn::None, true, false}},
      {CaptureKind::Fullscreen, {false, true, true}, AreaOpens::Editor, {true, true, ShowIn::None, true, true}},
      {CaptureKind::Area, {false, false, false}, AreaOpens::Editor, {}},
      {CaptureKind::External, {false, true, true}, AreaOpens::Thumbnail, {false, false, ShowIn::Editor}},
      {CaptureKind::External, {true, true, true}, AreaOpens::Editor, {false, false, ShowIn::Editor}},
  };
  for (const Row& row : rows) {
    settings::Settings s;
    s.after_capture = row.after;
    s.area_opens = row.opens;
    EXPECT_EQ(plan_delivery(row.kind, s), row.plan)
        << static_cast<int>(row.kind) << " show " << row.after.show << " copy " << row.after.copy << " save "
        << row.after.save;
  }
}

TEST(ThumbnailAspect, HeightZeroCountsAsOne) {
  EXPECT_EQ(thumbnail_aspect(1600, 900), 1600.0 / 900.0);
  // Counts as 30 / 1 rather than a division by zero.
  EXPECT_EQ(thumbnail_aspect(30, 0), 30.0);
  EXPECT_EQ(thumbnail_aspect(0, 0), 0.0);
}

}  // namespace
}  // namespace plavo_lib::actions
