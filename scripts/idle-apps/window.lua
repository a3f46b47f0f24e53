-- A telemetry window that draws the same frame, text and curve every time.
local curve = lcd.renderer()

local function paint(w, h)
  lcd.setColor(20, 20, 20)
  lcd.drawRectangle(1, 1, w - 2, h - 2)
  lcd.drawText(4, 2, "Cells")
  lcd.drawNumber(4, 18, 4125)
  lcd.setColor(0, 200, 255)
  curve:reset()
  for i = 0, 20 do curve:addPoint(50 + i * 2, 30 - (i * 5) % 20) end
  curve:renderPolyline(1)
end

return {init = function()
  system.registerTelemetry(1, "Idle", 1, paint)
end}
