-- A form whose print callback draws the same picture every time with each
-- of the lcd library's ways; its init asks for the form, which the home
-- screen then opens. The table also lends the callback as `paint` to the
-- benchmark of the same picture drawn again.
local image = lcd.createImage(40, 40)
local onImage = lcd.renderer(image)
local curve = lcd.renderer()
local drawn = false

local function paint()
  if not drawn then
    lcd.setColor(200, 120, 40)
    onImage:addPoint(0, 0) onImage:addPoint(40, 0) onImage:addPoint(20, 40)
    onImage:renderPolygon()
    drawn = true
  end
  lcd.setColor(30, 30, 60)
  lcd.drawFilledRectangle(0, 0, 334, 300)
  lcd.setColor(255, 255, 255)
  lcd.drawText(10, 10, "Battery")
  lcd.drawNumber(200, 10, 1234)
  lcd.drawRectangle(10, 40, 150, 80)
  lcd.drawLine(10, 130, 300, 160)
  lcd.drawCircle(250, 80, 30)
  lcd.drawImage(180, 200, image)
  lcd.setClipping(20, 180, 100, 60)
  lcd.drawText(10, 190, "Clipped text runs past the area")
  lcd.resetClipping()
  lcd.setColor(0, 200, 255)
  curve:reset()
  for i = 0, 60 do curve:addPoint(20 + i * 4, 260 - (i * 7) % 50) end
  curve:renderPolyline(2)
end

return {init = function()
  system.registerForm(1, 0, "Picture", function() end, nil, paint)
end, paint = paint}
