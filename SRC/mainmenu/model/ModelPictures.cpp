// The drawings of the model menu's pictures, one shape list per
// ModelPicture in enum order. Coordinates are pixel edges (see
// graphics/IconShape.h).
#include "mainmenu/model/ModelPictures.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"
#include "model/record/Model.h"

using namespace icon_shape;

namespace {

constexpr float Pen = 1.6f;

const IconSource pictureSources[] = {
    // An aeroplane from above, nose to the right.
    {":listAero",
     39,
     28,
     1,
     {roundRect(2, 12.5f, 37, 15.5f, 1.5f),
      polygon({17, 1, 21, 1, 25, 12.5f, 25, 15.5f, 21, 27, 17, 27, 19, 15.5f, 19, 12.5f}),
      polygon({2, 6, 5, 6, 8, 12.5f, 8, 15.5f, 5, 22, 2, 22})}},
    // A car from the side.
    {":listGeneral",
     30,
     24,
     1,
     {roundRect(1, 10, 29, 18, 2.5f), polygon({7, 10, 10, 4, 20, 4, 24, 10}),
      erase(polygon({11, 9, 12.5f, 5.8f, 17.5f, 5.8f, 17.5f, 9})), disc(8, 18.5f, 4),
      erase(disc(8, 18.5f, 1.6f)), disc(22, 18.5f, 4), erase(disc(22, 18.5f, 1.6f))}},
    // A quadcopter from above.
    {":listCopter",
     30,
     24,
     1,
     {line(7, 5, 23, 19, 2.4f), line(23, 5, 7, 19, 2.4f), roundRect(11, 8.5f, 19, 15.5f, 2),
      ring(6, 5, 4.6f, 1.5f), ring(24, 5, 4.6f, 1.5f), ring(6, 19, 4.6f, 1.5f),
      ring(24, 19, 4.6f, 1.5f)}},
    // A helicopter from the side, nose to the right.
    {":listHeli",
     42,
     20,
     8,
     {line(4, 2.5f, 38, 2.5f, 1.8f), rect(25, 2.5f, 27, 7), ellipse(28, 11, 9, 5),
      line(4, 9, 22, 10.5f, 2.2f), polygon({1, 4.5f, 4, 8, 4, 11, 2, 11}),
      line(20, 18, 37, 18, 1.6f), line(23, 15, 22, 18, 1.4f), line(33, 15, 34, 18, 1.4f)}},
    // The wing from above: leading edge, tips and trailing edge; the
    // surfaces' hinge line (y 30) is drawn by the screen.
    {":wing",
     310,
     40,
     8,
     {line(3, 30, 40, 10, Pen), line(40, 10, 155, 4, Pen), line(155, 4, 270, 10, Pen),
      line(270, 10, 307, 30, Pen), line(3, 30, 6, 38, Pen), line(307, 30, 304, 38, Pen),
      line(6, 38, 304, 38, Pen)}},
    // Tailplane from above with the fin along the middle.
    {":tail",
     96,
     40,
     8,
     {line(2, 23, 20, 14, Pen), line(20, 14, 76, 14, Pen), line(76, 14, 94, 23, Pen),
      line(2, 23, 4, 32, Pen), line(94, 23, 92, 32, Pen), line(4, 32, 92, 32, Pen),
      line(4, 23, 92, 23, 1.2f), rect(46, 0, 50, 38)}},
    // V-tail from behind.
    {":vTail",
     100,
     40,
     8,
     {line(50, 36, 6, 6, 3.5f), line(50, 36, 94, 6, 3.5f), disc(50, 36, 3.5f),
      line(30, 22.4f, 12, 10, 1.2f), line(70, 22.4f, 88, 10, 1.2f)}},
    // Tailplane with two elevators and two fins.
    {":twinTail",
     96,
     40,
     8,
     {line(2, 23, 20, 14, Pen), line(20, 14, 76, 14, Pen), line(76, 14, 94, 23, Pen),
      line(2, 23, 4, 32, Pen), line(94, 23, 92, 32, Pen), line(4, 32, 92, 32, Pen),
      line(4, 23, 46, 23, 1.2f), line(50, 23, 92, 23, 1.2f), rect(47, 14, 49, 32),
      rect(22, 2, 26, 38), rect(70, 2, 74, 38)}},
    // A helicopter from the side, nose to the left.
    {":heli",
     80,
     80,
     8,
     {line(2, 14, 78, 14, 3), rect(30, 14, 34, 30), ellipse(30, 42, 22, 13),
      erase(ellipse(20, 38, 7, 6)), line(50, 40, 76, 34, 4), ring(74, 33, 6, 1.6f),
      line(20, 54, 18, 64, 2), line(40, 54, 42, 64, 2), line(8, 64, 56, 64, 2.5f)}},
    // The external flybarless unit: a box with its connectors.
    {":flybarless",
     96,
     32,
     8,
     {roundRect(4, 4, 92, 28, 5), erase(roundRect(6.5f, 6.5f, 89.5f, 25.5f, 3)),
      rect(14, 11, 22, 21), rect(28, 11, 36, 21), rect(42, 11, 50, 21), rect(56, 11, 64, 21),
      disc(78, 16, 5)}},
    // A framed picture: a sun over two hills.
    {":menuImage",
     24,
     20,
     8,
     {roundRect(1, 2, 23, 18, 2), erase(rect(3, 4, 21, 16)), disc(8, 8, 2),
      polygon({3, 16, 9, 10, 13, 14, 16, 11, 21, 16})}},
};

static_assert(sizeof(pictureSources) / sizeof(pictureSources[0]) == ModelPictureCount);

constexpr int PoolSize = 40960;

} // namespace

const ImageData& modelPicture(ModelPicture picture)
{
    static const IconSheet<ModelPictureCount, PoolSize> set(pictureSources);
    return set.images[int(picture)];
}

const ImageData& modelTypePicture(int32_t modelType)
{
    switch (modelType) {
    case Model::TypeAircraft:
        return modelPicture(ModelPicture::ListAero);
    case Model::TypeHelicopter:
        return modelPicture(ModelPicture::ListHeli);
    case Model::TypeMulticopter:
        return modelPicture(ModelPicture::ListCopter);
    default:
        return modelPicture(ModelPicture::ListGeneral);
    }
}
