export default {
  "wallet.none.createButton": "Tạo ví",
};
