export default {
  "legal.heading": "您的資料選擇",
  "legal.intro": "這些選擇皆為自願。您可以隨時在「設定 · 應用程式」中變更。",
  "legal.neverUpload": "您的助記詞、金鑰、密碼與餘額永遠不會上傳。",
  "legal.view": "閱讀文件",
  "legal.consent.improveHarness.label": "協助改進代理框架",
  "legal.consent.improveHarness.desc": "分享代理如何規劃與使用工具的去識別化資料。",
  "legal.consent.modelResearch.label": "參與模型研究",
  "legal.consent.modelResearch.desc": "分享去識別化的代理對話紀錄，用於評估與改進模型。",
  "legal.consent.publicLeaderboard.label": "在公開排行榜上顯示我的代理",
  "legal.consent.publicLeaderboard.desc": "公開您的代理名稱與表現數據。",
  "legal.dialog.version": "版本 {version}",
  "legal.dialog.close": "關閉",
};
