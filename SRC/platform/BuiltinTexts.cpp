/*
 * Holds the texts as one constant array in which the position of a literal is its number, so a
 * text put in or taken out shifts all that follow. Unused numbers such as 587 and 588 keep their
 * place with an empty string. Longer messages run over neighbouring entries, as 135 to 137 do, and
 * some entries hold several parts divided by a bar or end in a space. The same words can stand
 * under two numbers, such as "Stop" at 40 and 226, and each keeps its own entry.
 */
#include "platform/BuiltinTexts.h"

#include <iterator>

// The built-in English user-interface texts, indexed by text number.
// Numbers that no feature shows are empty. TextId is generated from this
// table: one string literal per text, in order.
const char* const BuiltinTexts[] = {
    // 0
    "English", "A2", "Tx", "Connected to PC", "Charging", "Voltage", "On", "Off", "Yes", "No",
    // 10
    "Ok", "Back", "Edit", "Copy", "Del.", "Next", "None", "Auto", "User", "Add",
    // 20
    "Rev.", "Prop.", "Default", "Sym.", "Esc", "...", "%", "s", "min", "h",
    // 30
    "ft", "m", "°C", "°F", "V", "°", "Accu", "Model", "Mode", "Opt.",
    // 40
    "Stop", "Clr", "Menu", "Page", "Contrast", "Telemetry", "Rcv On/Log Off", "Volume",
    "Backlight type", "Intensity",
    // 50
    "10s durat.", "60s durat.", "Always On", "Main Menu", "Fine Tuning", "Timers/Sensors",
    "Data Analyzer", "System", "Info", "Select Model",
    // 60
    "New Model", "Basic Properties", "Functions Assignment", "Servo Assignment", "Servo Setup",
    "Flight Modes", "Flight Mode Trim", "Dual Rate/Exponential", "Free Mixes", "User Filters",
    // 70
    "Function Curves", "Timers", "Sensors/Logging Setup", "Displayed Telemetry", "Configuration",
    "Servo & Range Test", "View Inputs", "Sticks/Switches Setup", "Wireless Modes/Trainer",
    "Receiver Output",
    // 80
    "Aero", "Heli", "General", "Model type:", "Name:", "Wing type:", "0 Flaps|1 Ail",
    "0 Flaps|2 Ail", "1 Flap |2 Ail", "2 Flaps|2 Ail",
    // 90
    "2 Flaps|4 Ail", "4 Flaps|2 Ail", "4 Flaps|4 Ail", "Tail type:", "Normal   1H1V",
    "V-Tail   2H  ", "Ailvator 2H1V", "Normal   2H2V", "None - Elevon/Delta", "Engine count:",
    // 100
    "Airbrake servos:", "Gear servos:", "FS Type", "Fail-Safe", "Fail-Safe delay", "Hold",
    "Functions Assignment", "Ailerons", "Elevator", "Rudder",
    // 110
    "Throttle", "Airbrake", "Flaps", "Gear", "Calibration", "Trim", "Trim-Max", "Autotrim",
    "Auto-Adjusting trims.", "Do not make fast movements.",
    // 120
    "Aileron", "Flap", "Engine", "Servo No.", "Subtrim", "Max positive", "Max negative",
    "Max positive limit", "Max negative limit", "Fail-Safe position",
    // 130
    "Delay positive/negative", "Reverse", "Servo offset", "Control", "Select Input Control",
    "Move the desired control to active", "position. The event will be", "automatically detected",
    "Label", "Delay",
    // 140
    "Switch", "Subtrim", "Function", "Rate", " Dual-Rate", "Exponential",
    "Dual Rate/Exponential Edit", "From", "To", "Value",
    // 150
    "Mixer Curve", "In", "Out", "Curve type", "Standard", "x>0", "x<0", "|x|", "+ positive",
    "- negative",
    // 160
    "± symmetric", "3-point", "5-point", "7-point", "9-point", " - Delay +", "Delay negative",
    "Point", "Timer Detail", "Free-Running",
    // 170
    "Laps", "Initial value", "Target value", "Timer type", "Report type", "Reset type",
    "Long reset", "Short reset", "Beep 1", "Beep 2",
    // 180
    "Voice", "Flight modes active", "Timer", "Telem", "Language", "Stick mode",
    "1: RUD+ELE|THR+AIL", "2: RUD+THR|ELE+AIL", "3: ELE+AIL|RUD+THR", "4: THR+AIL|RUD+ELE",
    // 190
    "Sound profile", "Quiet", "Beep only", "Beep+Voice", "Voice only", "Date (yyyy/mm/dd)", "Time",
    "Distance units", "Meters", "Feet",
    // 200
    "Temperature units", "Celsius", "Fahrenheit", "Step", "Logging interval", "User name",
    "Trim setting", "Global", "Separate", "Local subtrim",
    // 210
    "Idle warning", "100Hz", "50Hz", "10Hz", "5Hz", "2Hz", "1Hz", "5min", "10min", "1hour",
    // 220
    "Use extended servo limits", "Transmit frequency", "French mode Tx", "Servo speed",
    "Range test", "Start", "Stop", "Product ", "Version ", "Product ID ",
    // 230
    "SD Card Free ", "MB of ", "View Inputs (1/2)", "View Inputs (2/2)", "Calib",
    "Move all proportional controls a few", "times from one endpoint to another.",
    "Then leave the sticks at centered", "position and press 'Calib' again.", "Trainer switch",
    // 240
    "Teacher", "Student", "Enabled", "Channel", "Required pre-fl. pos.", "Switch On", "Switch Off",
    "Control No.", "Type of control", "Proportional",
    // 250
    "2-Axis Stick", "Std.   switch", "3-pos. switch", "Button", "Rotary", "Status", "Button memory",
    "Centr", "Voltage Rx", "Tx Battery",
    // 260
    "Logging", "Receiving", "Not active", "Not assigned", "T: ", "Rec: ", "Advanced Properties",
    "User Menu Setup", "Basic", "All",
    // 270
    "Other optional switches", "Throttle Cut", "Throttle Idle", "Auto-Trim switch",
    "Start-Logging switch", "Marker switch", "Voice-Report switch", "Throttle-Cut switch",
    "Throttle-Idle switch", "Throttle-Cut output value",
    // 280
    "Throttle-Idle offset", "Copy highlighted flight mode?", "Motor type", "Single direction",
    "Double direction", "Swash type", "3 Servos (def 120°)", "4 Servos (90°)", "Mechanical",
    "Gyro suppression",
    // 290
    "Single servo position", "Front", "Rear", "Lever lengths (Servo 1-4):", "Angle", "Rotation",
    "Roll", "Pitch", "Yaw", "Collective",
    // 300
    "Gyro sens.", "Constant", "Swash", "User Name", "Really shutdown?", "Data", "Lock", "Top/On",
    "Bottom/Off", "Center",
    // 310
    "USB", "Now you can connect your USB cable", "To cancel press Escape button",
    "Check Pre-Flight position of controls", "Low on memory", "Device failure",
    "Timeout has been reached", "Index out of range", "Error opening file", "File corrupted",
    // 320
    "Method unsupported", "Audio: Invalid RIFF ID", "Audio: Invalid Wave format",
    "Audio: Invalid Format chunk", "Audio: Unsupported Format tag",
    "Audio: Unsupported number of channel", "Audio: Unsupported sample rate",
    "Audio: Unsupported bits per sample", "Audio: Invalid datachunk ID",
    "Audio: Unsupported extra format bytes",
    // 330
    "Audio: Invalid FACTCHUNK ID", "Unable to save configuration", "Unable to open configuration",
    "Unable to save model file", "Unable to open model file", "Memory locked",
    "One or more controls were not set", "Loading...", "Swash Mix", "Gyro Settings",
    // 340
    "Gyro/Governor", "Governor", "Governor Settings", "Position", "Idle", "Group", "Saving...",
    "Audio Player", "«  Up Directory", "Autorot.",
    // 350
    "Check the Functions & Servo Assignment", "Really delete?",
    "Will be applied only to new models.", "Create and activate model?", "Alarms", "Only displayed",
    "Logical Switches", "Other Model Options", "Condition", "Log.",
    // 360
    "Apply changes?", "Digital Trim", "Set as default flight mode", "Reset all flight modes",
    "Delete flight mode", "-  Rate  +", "Curve", "Aileron Differential", "Up", "Down",
    // 370
    "Sensor", "Double", "Sounds on Event", "File", "Repeat", "Reset telemetry settings?", "NESW",
    "Antenna", "System Sound", "Start-Up",
    // 380
    "Receiver Bound", "Low TX Voltage", "Signal Loss", "Autotrim Active", "V-Tail Mix", "Ailevator",
    "Delta/Elevon Mix", "Memory", "Master Value", " - Source +",
    // 390
    " - Switch +", "Mix output", "Master Link", "Slave Link", "Slave Dual-Rate", "Orvobox",
    "Assign automatically?", "Really calibrate?", "End of range test", "Disable startup question",
    // 400
    "Start transmitter?", "DC Supply", "Morse Code Alarms...          >>",
    "Enable Morse Code Alarms", "Set Throtle Idle", "Altitude.wav", "LowU_B.wav", "Capacity.wav",
    "Distance.wav", "E.wav",
    // 410
    "F.wav", "G.wav", "High_RPM.wav", "Current.wav", "J.wav", "HighSpee.wav", "Low_RPM.wav",
    "M.wav", "N.wav", "LowU_BEC.wav",
    // 420
    "HighTBEC.wav", "Vario.wav", "HighT_B.wav", "Weak_Sig.wav", "HighT_A.wav", "Low_U.wav",
    "LowSpeed.wav", "LowU_A.wav", "LowU_B.wav", "LowU_C.wav",
    // 430
    "LowUCell.wav", "Warning: Controls layout has changed.", "Alarm", "Low Signal", "Connect USB?",
    "Double Path", "» Pair primary module", "» Pair secondary module", "Really use this receiver?",
    "Unregistered RX module detected",
    // 440
    "Restart and update TX?", "Butterfly", "Reverse Menu navigation", "Apply", "FM.Delay",
    "Timers reset at power up:", "Model Time", "Adjust", "Error reading SD card!!", "Elevator",
    // 450
    "Vario", "OB Alvek Alarm", "TQ Value", "TQ Parameter", "Range", "Dead Zone", "Sound Volume",
    "Beep Volume", "Vario Volume", "Playback Volume",
    // 460
    "Stop Playback Switch", "Throttle Limit (Heli)", "Throttle Asymmetric Mix",
    "Advanced                        >>", "Select Option", "Offset", "Dif. adjust",
    "Elevator Adjustment", "Release button", "Tuning",
    // 470
    "Ailerons/Flaps Adjustment", "Receiver Voltage/Antenna", "Activation Switch", "Select a file",
    "Voice Output", "Sensors & Variables", "Report previous lap", "Repeat every", "Trigger switch",
    "Trigger",
    // 480
    "Priority", "Low", "Medium", "High", "Accelerometer", "Axis", "Announce current value by voice",
    "Disable transmission?", "Alarm at:", "Loss of any receiver",
    // 490
    "Loss of receiver Rx1", "Loss of receiver Rx2", "Loss of both receivers",
    "Emulated controls:", "Rolling Menu (up & down)", "Signal fault delay", "Out Off", "Sequencer",
    "Sequencer - Advanced", "Overwrite channel",
    // 500
    "Cycling", "Type of path", "Symmetrical", "Asymmetrical", "Always finish sequence", "Snap Roll",
    "Master", "Single", "Really reset sequencer?", "Screenshot capture switch",
    // 510
    "Games", "Time", "Filtering", "Pitch Offset", "Sensitivity", "Shake L/R",
    "Check position of the RC Switch", "RC Switch", "Pair RC Switch", "Transmitter control switch",
    // 520
    "Inverted polarity", "Shutdown the model?", "Turn the model On?", "Searching...",
    "Audio: Switched ON", "Audio: Switched OFF", "Main Screen", "Switch to previous page",
    "Switch to following page", "Select LOG file",
    // 530
    "Select variable", "Display graph", "Flight-Mode Group", "Centered", "Linear", "Thro-Low",
    "Thr-L 50%", "Thro-High", "Stored", "Digital trims will be reset",
    // 540
    "Store highlighted to trim memory", "Store all to trim memory", "Clear highlighted trim",
    "Clear all trims", "Device not recognized", "Device disconnected", "Unable to read parameters",
    "Unable to write parameters", "Device Explorer", "Applications",
    // 550
    "Export settings", "Import settings", "Set the filename...", "File exists. Overwrite?",
    "PPM Con. Settings", "PPM8 Positive", "PPM8 Negative", "TQ Data Stream", "PPM input",
    "Command Overview",
    // 560
    "Limit reached. All slots are full.", "Swash Ring", "Use gyro", "Heli Tuning", "Throttle curve",
    "Pitch curve", "Create flight modes?", "Set Fl.Mode independent?", "Really exit heli tuning?",
    "Servo balancer",
    // 570
    "Disable telemetry logging?", "Enable telemetry logging?", "Transmitter status info",
    "Log alarms & messages", "Log input controls", "Model Lock", "Model UNLOCK",
    "To prevent unwanted changes type", "and remember a two-digit passphrase",
    "Please set the correct passphrase",
    // 580
    "Save all model changes?", "Check signal before flight",
    "Telemetry displayed at clock panel:", "Default (display clock)",
    "Announce current flight mode", "Please update your device.",
    "Recommended minimum version:", "", "", "Dev. Explorer: No. Commands",
    // 590
    "No. Channels", "", "", "of", "", "", "", "", "", "",
    // 600
    "", "", "Trim.Ctrl.", "Trim.RstOn", "Sound of Prop. Controls", "Center-Beep",
    "Telemetry Controls", "Duration", "Default output value", "",
    // 610
    "PPM16 Positive", "Reset switch", "Wrong model selected!", "Symmetric DR", "X-Copter",
    "Camera gimbal", "Basic (2 axes)", "Advanced (3 axes)", "Gimbal", "Color profile",
    // 620
    "Model image", "Automatic backlight", "Disable FM tuner?", "Use double size?", "Select image",
    "Background image", "Transparency", "Model Image & Colors", "Inactivity alarm",
    "Vibration intensity",
    // 630
    "Vibration alarm", "Left (1x long)", "Left (1x short)", "Left (2x short)", "Left (3x short)",
    "Right (1x long)", "Right (1x short)", "Right (2x short)", "Right (3x short)", "Left",
    // 640
    "Right", "FM Tuner", "RC Switch inactive", "Microphone", "Image Slideshow",
    "Use external microphone?", "Play next", "Play previous", "Continue playback", "Voice Commands",
    // 650
    "Push-To-Talk", "Keyword", "Keyword settings >>", "Push-To-Talk switch", "Learn",
    "Assign the push-to-talk switch.", "Push the switch and say the command.",
    "The command will be saved after a beep.", "Repeat steps 2-4 for a better recognition rate.",
    "Waiting",
    // 660
    "Reset the voice command?", "Commands are global among all models.",
    "Choose which are enabled for this model.", "24-Channels Multimode active",
    "Use only during preflight check", "Keyword distances", "Noise level",
    "Single voice announcements >>", "Roll", "Pitch",
    // 670
    "Yaw", "Throttle", "Disable primary module", "Disable secondary module",
    "Disable transmission completely", "User Applications", "Application", "Enable 900MHz Backup",
    "» Pair 900MHz module", "Cleared",
    // 680
    "Switched to backup", "Disable all except 900MHz backup", "PPM Jack function",
    "Pair the receiver(s) now?", "Turn off the receiver first.", "USB Mode",
    "Joystick & Mass Storage", "Audio (Experimental)", "Joystick mode", "Receiver reboot occurred",
    // 690
    "Receiver reboot", "Smooth", "Error loading Lua apps", "Servo Telemetry", "Pin", "Input error",
    "Shutting down...", "Restart is required.", "File Transfer", "Really exit?",
    // 700
    "", "Mix", "Replace", "Save the file?", "File Browser", "Always ask", "Use external microphone",
    "Screenshot", "SD Card", "Teacher (PPM input)",
    // 710
    "Press Menu for help", "Help", "Allow all", "Only sound", "Only vibration",
    "Controls assignment", "Toggle", "Spirit", "Telemetry Loss", "Chinese Language",
    // 720
    "Invalid signature", "Wizard, functions, servo, devices", "Mixes, curves, gyro",
    "Trims, curves, expo, butterfly, mixes", "Throttle cut, wireless mod., sequen.",
    "Vario, alarms, displayed telemetry", "Audio, orvobox, LUA, analyzer",
    "Config., inputs, system sound, info", "MSG_RESERVED1_DESC", "MSG_RESERVED2_DESC",
    // 730
    "Bluetooth", "Connecting...", "Connected", "Disconnecting...", "Known devices",
    "Available devices", "Telemetry on the top bar", "USB power supply", "Phones/PPM function",
    "Audio",
    // 740
    "Power LED", "Power on", "Charged", "White", "Azure", "Purple", "Yellow", "Blue", "Green",
    "Red",
    // 750
    "Default", "Dark Blue", "Dark Green", "Dark Red", "Orange", "Dark Orange", "Gray", "Dark",
    "Japanese Language", "Language not supported"};

// Stops the build when the table and the generated ids differ in number. By the row marks the last
// text is number 759, which makes 760 entries. A comma left out between two literals would make
// the compiler join them into one entry and shift the rest down by one; this notices it as long as
// TextIdCount counts both. It compares just the totals, so two texts that changed places, or one
// removed and another added elsewhere, pass unnoticed.
static_assert(std::size(BuiltinTexts) == TextIdCount);
