export default {
  "wallet.none.createButton": "建立錢包",
};
