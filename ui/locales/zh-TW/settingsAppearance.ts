export default {
  "settings.appearance.heading": "外觀",
  "settings.appearance.scaleLabel": "介面大小",
  "settings.appearance.scaleDesc": "放大整個應用程式的文字與控制項。",
  "settings.appearance.systemFontLabel": "使用系統字型",
  "settings.appearance.systemFontDesc": "以作業系統的字型取代應用程式自己的字型顯示文字。",
  "settings.appearance.scaleDefault": "預設",
  "settings.appearance.scaleLarge": "大",
  "settings.appearance.scaleLarger": "更大",
};
