export default {
  "settings.screen.subtitle": "帳號、錢包、模型供應商、技能與應用程式的運作方式。",
  "settings.walletBanner.created": "您的錢包已就緒。",
  "settings.walletBanner.next": "接著用它登入您的帳號，以點數支付模型與研究費用。",
  "settings.walletBanner.signIn": "登入",
  "settings.llmBanner.connected": "已連接模型。",
  "settings.llmBanner.next": "接著挑選您第一個代理要交易的主題。",
  "settings.llmBanner.pickTopics": "挑選主題",
};
